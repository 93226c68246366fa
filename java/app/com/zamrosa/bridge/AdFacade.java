package com.zamrosa.bridge;

import java.util.concurrent.Executor;

/**
 * The one class the native ad layer calls. Every call is handed, in order,
 * to the executor of the UI thread, where the advertising library must be
 * used (its views belong to that thread); the network's reports, from
 * whatever thread they come on, go to native code, which queues them for the
 * engine's thread.
 */
public final class AdFacade implements AdNetwork.Listener {
  private final AdNetwork network;
  private final Executor ui;
  private long peer;

  /** `ui` runs what it is given on the UI thread, in the order given. */
  public AdFacade(AdNetwork network, Executor ui) {
    this.network = network;
    this.ui = ui;
    network.setListener(this);
  }

  /** Reports go to `value` from now on; native code calls it when it starts. */
  public synchronized void attach(long value) {
    peer = value;
  }

  /** After this no report reaches native code; the native side is going away. */
  public synchronized void detach() {
    peer = 0;
  }

  /**
   * A call that concerns one ad (0: none); what it throws is that ad's
   * failure, or for none a failure the native side logs.
   */
  private void post(final int ad, final Runnable call) {
    ui.execute(
        () -> {
          try {
            call.run();
          } catch (RuntimeException e) {
            failed(ad, e.toString());
          }
        });
  }

  public void start() {
    post(0, network::start);
  }

  public void setUrlPrefix(String prefix) {
    post(0, () -> network.setUrlPrefix(prefix));
  }

  public void createBanner(int ad, String placement, int width, int height) {
    post(ad, () -> network.createBanner(ad, placement, width, height));
  }

  public void createInterstitial(int ad, String placement) {
    post(ad, () -> network.createInterstitial(ad, placement));
  }

  public void load(int ad) {
    post(ad, () -> network.load(ad));
  }

  public void showBanner(int ad, int position) {
    post(ad, () -> network.showBanner(ad, position));
  }

  public void showInterstitial(int ad) {
    post(ad, () -> network.showInterstitial(ad));
  }

  public void dispose(int ad) {
    post(ad, () -> network.dispose(ad));
  }

  // Synchronized with detach(), so that no report uses a peer that has gone.
  @Override
  public synchronized void loaded(int ad) {
    if (peer != 0) nativeReport(peer, ad, "loaded", null);
  }

  @Override
  public synchronized void failed(int ad, String error) {
    if (peer != 0) nativeReport(peer, ad, "failed", error == null ? "" : error);
  }

  @Override
  public synchronized void impression(int ad) {
    if (peer != 0) nativeReport(peer, ad, "impression", null);
  }

  @Override
  public synchronized void clicked(int ad) {
    if (peer != 0) nativeReport(peer, ad, "clicked", null);
  }

  @Override
  public synchronized void closed(int ad) {
    if (peer != 0) nativeReport(peer, ad, "closed", null);
  }

  @Override
  public synchronized void activityDestroyed(int ad) {
    if (peer != 0) nativeReport(peer, ad, "activityDestroyed", null);
  }

  // Each event by the name of the callback reporting it, as the native side's
  // table of ad events lists them.
  private static native void nativeReport(long peer, int ad, String event, String error);
}
