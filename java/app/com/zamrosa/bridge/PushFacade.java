package com.zamrosa.bridge;

import java.util.ArrayDeque;

/**
 * The one class the native push layer calls: it hands the service's tokens
 * and messages to native code, from whatever thread they come on. It lives
 * as long as the process, since the push library may report before any
 * activity has started the native side, or between two of them: the last
 * token is kept and given to every native side that attaches, and the
 * newest messages wait for the next one.
 */
public final class PushFacade implements PushService.Listener {
  /** How many messages wait for a native side at most; older ones go first. */
  public static final int KEPT_MESSAGES = 16;

  private long peer;
  private String token;
  private final ArrayDeque<String[]> waiting = new ArrayDeque<>();

  public PushFacade(PushService service) {
    service.setListener(this);
  }

  /** Reports go to `value` from now on, starting with what was kept. */
  public synchronized void attach(long value) {
    peer = value;
    if (token != null) nativeToken(peer, token);
    while (!waiting.isEmpty()) {
      String[] m = waiting.removeFirst();
      nativeMessage(peer, m[0], m[1]);
    }
  }

  /** After this no report reaches native code until the next attach. */
  public synchronized void detach() {
    peer = 0;
  }

  @Override
  public synchronized void token(String value) {
    token = value == null ? "" : value;
    if (peer != 0) nativeToken(peer, token);
  }

  @Override
  public synchronized void message(String sender, String body) {
    String from = sender == null ? "" : sender;
    String text = body == null ? "" : body;
    if (peer != 0) {
      nativeMessage(peer, from, text);
      return;
    }
    if (waiting.size() == KEPT_MESSAGES) waiting.removeFirst();
    waiting.addLast(new String[] {from, text});
  }

  private static native void nativeToken(long peer, String token);

  private static native void nativeMessage(long peer, String sender, String body);
}
