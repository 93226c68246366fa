package com.zamrosa.bridge;

/**
 * The native side's entry points, registered by the native library when it
 * loads. The activity calls them on its UI thread, which is the engine's
 * thread: init in onCreate (again for a recreated activity), a frame for
 * each display frame, pause and resume as its window loses and gains the
 * focus, destroy in onDestroy. The activity also offers what the native side
 * calls on it: keepScreenOn(boolean), openUrl(String) and finish().
 */
public final class NativeApp {
  private NativeApp() {}

  /**
   * Starts the app for `activity`, ending one still running for another.
   * `filesDir` holds the preferences; `content` is the package (its assets/
   * hold the scenes) or a content folder.
   */
  public static native void nativeInit(
      Object activity,
      AdFacade ads,
      PushFacade push,
      String filesDir,
      String content,
      int width,
      int height);

  /** Runs one frame at `seconds` of app time. */
  public static native void nativeFrame(double seconds);

  public static native void nativePause(Object activity);

  public static native void nativeResume(Object activity);

  /** A key went down or up; the back key is 27. */
  public static native void nativeKey(int code, boolean down);

  /** Ends the app if it runs for `activity`; a late call for another is ignored. */
  public static native void nativeDestroy(Object activity);
}
