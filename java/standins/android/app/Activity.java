package android.app;

import android.content.Intent;

/** The part of the handset's Activity that the share uses. */
public abstract class Activity {
  public abstract void startActivity(Intent intent);
}
