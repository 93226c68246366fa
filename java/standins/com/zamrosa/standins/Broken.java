package com.zamrosa.standins;

/** A class whose static initialiser fails: reading its field raises. */
public final class Broken {
  public static final String VALUE = fail();

  private Broken() {}

  private static String fail() {
    throw new IllegalStateException("no value here");
  }
}
