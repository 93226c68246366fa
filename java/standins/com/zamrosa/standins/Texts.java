package com.zamrosa.standins;

import java.util.stream.Collectors;

/** Keeps a text handed over from native code, and says what Java saw in it. */
public final class Texts {
  public static String last;
  public static String codePoints;

  private Texts() {}

  public static Texts keep(String text) {
    last = text;
    codePoints =
        text.codePoints().mapToObj(c -> String.format("U+%04X", c)).collect(Collectors.joining(" "));
    return null;
  }

  /** A text made on the Java side from code points, to read back natively. */
  public static String fromCodePoints(String hex) {
    StringBuilder out = new StringBuilder();
    for (String part : hex.trim().split(" +")) out.appendCodePoint(Integer.parseInt(part, 16));
    return out.toString();
  }

  public static String made;

  public static Texts refuse(String text) {
    throw new IllegalArgumentException(text);
  }

  public static Texts make(String hex) {
    made = fromCodePoints(hex);
    return null;
  }
}
