package com.zamrosa.app;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.view.Choreographer;
import android.view.KeyEvent;
import android.view.WindowManager;
import com.zamrosa.bridge.AdFacade;
import com.zamrosa.bridge.NativeApp;
import com.zamrosa.bridge.PushFacade;
import java.util.concurrent.Executor;

/**
 * The app's activity: it starts the native side, runs a frame for each
 * display frame on its UI thread (the engine's thread), and passes on focus,
 * the back key and its end. Built by Gradle against the Android SDK only.
 */
public final class ZamrosaActivity extends Activity implements Choreographer.FrameCallback {
  static {
    System.loadLibrary("zamrosa");
  }

  private static PushFacade push;  // the process's: it keeps what comes before an activity
  private long startNanos;
  private boolean running;

  /** The process's push facade, made over the vendor adapter on first use. */
  static synchronized PushFacade push() {
    if (push == null) push = new PushFacade(new VendorPushService());
    return push;
  }

  @Override
  protected void onCreate(Bundle state) {
    super.onCreate(state);
    Handler main = new Handler(Looper.getMainLooper());
    Executor ui = main::post;
    AdFacade ads = new AdFacade(new VendorAdNetwork(this), ui);
    NativeApp.nativeInit(
        this,
        ads,
        push(),
        getFilesDir().getAbsolutePath(),
        getPackageCodePath(),
        getResources().getDisplayMetrics().widthPixels,
        getResources().getDisplayMetrics().heightPixels);
    startNanos = System.nanoTime();
    running = true;
    Choreographer.getInstance().postFrameCallback(this);
  }

  @Override
  public void doFrame(long frameNanos) {
    if (!running) return;
    NativeApp.nativeFrame((frameNanos - startNanos) / 1e9);
    Choreographer.getInstance().postFrameCallback(this);
  }

  // The app's focus: lost when another activity (the share sheet, a store
  // page) comes over this one, gained when this one is back.
  @Override
  protected void onPause() {
    NativeApp.nativePause(this);
    super.onPause();
  }

  @Override
  protected void onResume() {
    super.onResume();
    NativeApp.nativeResume(this);
  }

  @Override
  public boolean dispatchKeyEvent(KeyEvent event) {
    if (event.getKeyCode() == KeyEvent.KEYCODE_BACK) {
      NativeApp.nativeKey(27, event.getAction() == KeyEvent.ACTION_DOWN);
      return true;
    }
    return super.dispatchKeyEvent(event);
  }

  @Override
  protected void onDestroy() {
    running = false;
    NativeApp.nativeDestroy(this);
    super.onDestroy();
  }

  // What the native side calls (kept by the keep rules).

  public void keepScreenOn(boolean on) {
    if (on) getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
    else getWindow().clearFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
  }

  public void openUrl(String url) {
    startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
  }
}
