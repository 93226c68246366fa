package com.zamrosa.standins;

import com.zamrosa.bridge.PushService;

/** A push service that reports what the test gives it, from a thread of its own. */
public final class StandinPushService implements PushService {
  private Listener listener;

  @Override
  public synchronized void setListener(Listener value) {
    listener = value;
  }

  private synchronized Listener listener() {
    return listener;
  }

  private static void onThread(Runnable report) throws InterruptedException {
    Thread thread = new Thread(report, "push-service");
    thread.start();
    thread.join();
  }

  public void token(String token) throws InterruptedException {
    Listener to = listener();
    if (to != null) onThread(() -> to.token(token));
  }

  public void message(String sender, String body) throws InterruptedException {
    Listener to = listener();
    if (to != null) onThread(() -> to.message(sender, body));
  }
}
