package com.zamrosa.standins;

/** The app's class loader in tests: it can be told to fail a class by name. */
public final class StandinClassLoader extends ClassLoader {
  public StandinClassLoader(ClassLoader parent) {
    super(parent);
  }

  @Override
  protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
    Faults.check(name);
    return super.loadClass(name, resolve);
  }
}
