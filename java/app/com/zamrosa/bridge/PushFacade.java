package com.zamrosa.bridge;

/**
 * The one class the native push layer calls: it hands the service's tokens
 * and messages to native code, from whatever thread they come on.
 */
public final class PushFacade implements PushService.Listener {
  private long peer;

  public PushFacade(long peer, PushService service) {
    this.peer = peer;
    service.setListener(this);
  }

  /** After this no report reaches native code. */
  public synchronized void detach() {
    peer = 0;
  }

  @Override
  public synchronized void token(String token) {
    if (peer != 0) nativeToken(peer, token == null ? "" : token);
  }

  @Override
  public synchronized void message(String sender, String body) {
    if (peer != 0) nativeMessage(peer, sender == null ? "" : sender, body == null ? "" : body);
  }

  private static native void nativeToken(long peer, String token);

  private static native void nativeMessage(long peer, String sender, String body);
}
