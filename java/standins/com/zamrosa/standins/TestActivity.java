package com.zamrosa.standins;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;

/**
 * The foreground activity in tests: `current` is where the native layer
 * finds it, and startActivity records the share sheet it was asked to open.
 */
public final class TestActivity extends Activity {
  public static TestActivity current = new TestActivity();

  public String sheetTitle;
  public String sheetSubject;
  public String sheetText;
  public boolean sheetOpen;
  public int started;

  @Override
  public void startActivity(Intent chooser) {
    Faults.check("startActivity");
    if (chooser == null || !Intent.ACTION_CHOOSER.equals(chooser.getAction())
        || !(chooser.getExtra(Intent.EXTRA_INTENT) instanceof Intent)) {
      throw new ActivityNotFoundException("no chooser");
    }
    Intent intent = (Intent) chooser.getExtra(Intent.EXTRA_INTENT);
    if (!Intent.ACTION_SEND.equals(intent.getAction()) || !"text/plain".equals(intent.getType())) {
      throw new ActivityNotFoundException("no app takes this intent");
    }
    sheetTitle = chooser.getStringExtra(Intent.EXTRA_TITLE);
    sheetSubject = intent.getStringExtra(Intent.EXTRA_SUBJECT);
    sheetText = intent.getStringExtra(Intent.EXTRA_TEXT);
    sheetOpen = true;
    ++started;
  }

  /** The maker's own overload, not the API's: the app must never reach it. */
  public boolean makerOverloadCalled;

  public void startActivity(MakerIntent chooser) {
    makerOverloadCalled = true;
  }

  public void closeSheet() {
    sheetOpen = false;
  }

  // What the native side calls on the handset's activity.
  public boolean screenKeptOn;
  public String lastUrl;
  public boolean finished;

  public void keepScreenOn(boolean on) {
    Faults.check("keepScreenOn");
    screenKeptOn = on;
  }

  public void openUrl(String url) {
    Faults.check("openUrl");
    lastUrl = url;
  }

  public void finish() {
    finished = true;
  }
}
