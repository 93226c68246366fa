package com.zamrosa.standins;

/** Makes a chosen call of the stand-ins throw, so that failure paths can be tried. */
public final class Faults {
  private static String name;
  private static int remaining;

  private Faults() {}

  /** The next call naming `what` (a class, method or constructor) throws. */
  public static synchronized void failNext(String what) {
    failAt(what, 1);
  }

  /** The nth call from now naming `what` throws. */
  public static synchronized void failAt(String what, int nth) {
    name = what;
    remaining = nth;
  }

  public static synchronized void clear() {
    name = null;
  }

  public static synchronized void check(String what) {
    if (name != null && name.equals(what) && --remaining == 0) {
      name = null;
      throw new RuntimeException(what + " failed (as asked)");
    }
  }
}
