package com.zamrosa.bridge;

/**
 * The push-messaging library as the app's facade needs it. On a handset an
 * adapter for the vendor library implements it; in tests a stand-in does.
 */
public interface PushService {
  /** What the library reports; any thread may call it. */
  interface Listener {
    void token(String token);

    void message(String sender, String body);
  }

  void setListener(Listener listener);
}
