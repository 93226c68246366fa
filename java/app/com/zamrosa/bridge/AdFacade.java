package com.zamrosa.bridge;

/**
 * The one class the native ad layer calls. It passes calls on to the
 * network and hands the network's reports to native code, from whatever
 * thread they come on; native code queues them for the main thread.
 */
public final class AdFacade implements AdNetwork.Listener {
  private final AdNetwork network;
  private long peer;

  public AdFacade(long peer, AdNetwork network) {
    this.peer = peer;
    this.network = network;
    network.setListener(this);
  }

  /** After this no report reaches native code; the native side is going away. */
  public synchronized void detach() {
    peer = 0;
  }

  public void start() {
    network.start();
  }

  public void setUrlPrefix(String prefix) {
    network.setUrlPrefix(prefix);
  }

  public void createBanner(int ad, String placement, int width, int height) {
    network.createBanner(ad, placement, width, height);
  }

  public void createInterstitial(int ad, String placement) {
    network.createInterstitial(ad, placement);
  }

  public void load(int ad) {
    network.load(ad);
  }

  public void showBanner(int ad, int position) {
    network.showBanner(ad, position);
  }

  public void showInterstitial(int ad) {
    network.showInterstitial(ad);
  }

  public void dispose(int ad) {
    network.dispose(ad);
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
