package com.zamrosa.standins;

import com.zamrosa.bridge.AdNetwork;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;

/**
 * A test-ad network: nothing loads by itself. The test (or the headless
 * host) says when an event happens; it is reported from a thread of the
 * network's own, as a real library would. Like the real library it must be
 * called on the UI thread: every call made elsewhere is counted, and named
 * in `offThread`.
 */
public final class StandinAdNetwork implements AdNetwork {
  private static final class Ad {
    int id;
    boolean banner;
    String placement;
    int width;
    int height;
    boolean loading;
    boolean loaded;
    boolean shown;
    boolean disposed;
    int position = -1;
  }

  private Listener listener;
  private final List<Ad> ads = new ArrayList<>();
  private final UiThread ui;
  public boolean started;
  public String urlPrefix = "";
  /** The calls made off the UI thread, in order. */
  public final List<String> offThread = new ArrayList<>();
  /** The newest calls, in the order the network saw them. */
  public final Deque<String> calls = new ArrayDeque<>();
  // As a real network forgets: a long run holds bounded lists.
  static final int KEPT_CALLS = 4096;
  static final int KEPT_ENDED = 8;

  public StandinAdNetwork(UiThread ui) {
    this.ui = ui;
  }

  // Called first by every method of the network's interface.
  private void enter(String call) {
    calls.addLast(call);
    if (calls.size() > KEPT_CALLS) calls.removeFirst();
    if (!UiThread.onIt()) offThread.add(call);
    Faults.check("network." + call.split(" ")[0]);
  }

  public synchronized int offThreadCount() {
    return offThread.size();
  }

  /** How many ads the network holds, alive or ended. */
  public synchronized int adsHeld() {
    return ads.size();
  }

  public synchronized String callsText() {
    return String.join("\n", calls);
  }

  @Override
  public synchronized void setListener(Listener value) {
    listener = value;
  }

  @Override
  public synchronized void start() {
    enter("start");
    started = true;
  }

  @Override
  public synchronized void setUrlPrefix(String prefix) {
    enter("setUrlPrefix " + prefix);
    urlPrefix = prefix;
  }

  @Override
  public synchronized void createBanner(int id, String placement, int width, int height) {
    enter("createBanner " + id);
    Ad ad = new Ad();
    ad.id = id;
    ad.banner = true;
    ad.placement = placement;
    ad.width = width;
    ad.height = height;
    ads.add(ad);
  }

  @Override
  public synchronized void createInterstitial(int id, String placement) {
    enter("createInterstitial " + id);
    Ad ad = new Ad();
    ad.id = id;
    ad.placement = placement;
    ads.add(ad);
  }

  private Ad find(int id) {
    for (Ad ad : ads) if (ad.id == id) return ad;
    return null;
  }

  @Override
  public synchronized void load(int id) {
    enter("load " + id);
    Ad ad = find(id);
    if (ad != null && !ad.disposed) ad.loading = true;
  }

  @Override
  public synchronized void showBanner(int id, int position) {
    enter("showBanner " + id);
    Ad ad = find(id);
    if (ad != null && !ad.disposed && ad.banner) {
      ad.position = position;
      ad.shown = true;
    }
  }

  @Override
  public synchronized void showInterstitial(int id) {
    // An interstitial that has not loaded shows nothing.
    enter("showInterstitial " + id);
    Ad ad = find(id);
    if (ad != null && !ad.disposed && ad.loaded) ad.shown = true;
  }

  @Override
  public synchronized void dispose(int id) {
    enter("dispose " + id);
    Ad ad = find(id);
    if (ad != null) {
      ad.disposed = true;
      ad.shown = false;
    }
    releaseEnded();
  }

  // Forgets the ended ads but the newest few of each kind, oldest first.
  private void releaseEnded() {
    int[] ended = {0, 0};
    for (Ad ad : ads) if (ad.disposed) ++ended[ad.banner ? 1 : 0];
    ads.removeIf(ad -> {
      if (!ad.disposed || ended[ad.banner ? 1 : 0] <= KEPT_ENDED) return false;
      --ended[ad.banner ? 1 : 0];
      return true;
    });
  }

  private synchronized Ad newest(boolean banner) {
    for (int i = ads.size() - 1; i >= 0; --i) if (ads.get(i).banner == banner) return ads.get(i);
    return null;
  }

  /** The newest ad of the kind, or 0 when there is none. */
  public int newestId(boolean banner) throws InterruptedException {
    ui.drain();
    Ad ad = newest(banner);
    return ad == null ? 0 : ad.id;
  }

  /** How the newest ad of the kind stands, for tests. */
  public synchronized String describe(boolean banner) {
    Ad ad = newest(banner);
    if (ad == null) return "";
    return (ad.banner ? "banner " : "interstitial ") + ad.placement
        + (ad.banner ? " " + ad.width + "x" + ad.height : "")
        + (ad.loading ? " loading" : "") + (ad.loaded ? " loaded" : "")
        + (ad.shown ? " shown" : "") + (ad.disposed ? " disposed" : "")
        + (ad.banner && ad.shown ? " at " + ad.position : "");
  }

  private synchronized Ad newestShown(boolean banner) {
    for (int i = ads.size() - 1; i >= 0; --i) {
      Ad ad = ads.get(i);
      if (ad.banner == banner && ad.shown && !ad.disposed) return ad;
    }
    return null;
  }

  /**
   * Reports an event of the ad of the kind it concerns: a load's outcome to
   * the newest one, anything else to the newest one on screen (an
   * interstitial shown stays until closed while a newer one loads), or to the
   * newest when none is.
   */
  public void fire(boolean banner, String event, String error) throws InterruptedException {
    ui.drain();  // the calls made so far have reached the network
    boolean display = !event.equals("loaded") && !event.equals("failed");
    Ad ad = display && newestShown(banner) != null ? newestShown(banner) : newest(banner);
    if (ad != null) fireAt(ad.id, event, error);
  }

  /**
   * Reports an event of one ad from a new thread and waits for the report
   * to be handed over, so that a test knows when it has arrived.
   */
  public void fireAt(int id, String event, String error) throws InterruptedException {
    ui.drain();
    final Listener to;
    synchronized (this) {
      Ad ad = find(id);
      if (ad == null) return;
      // The network's own bookkeeping first, as the real one keeps it.
      if (!ad.disposed) {
        if (event.equals("loaded")) {
          ad.loading = false;
          ad.loaded = true;
        } else if (event.equals("failed")) {
          ad.loading = false;
        } else if (event.equals("closed")) {
          ad.shown = false;
        }
      }
      to = listener;
    }
    if (to == null) return;
    Thread thread = new Thread(() -> report(to, id, event, error), "ad-network");
    thread.start();
    thread.join();
  }

  private Thread flood;
  private volatile boolean flooding;
  private final java.util.concurrent.atomic.AtomicLong flooded =
      new java.util.concurrent.atomic.AtomicLong();

  /** Reports ad `id` loaded, again and again, from a thread of its own until stopFlood(). */
  public synchronized void startFlood(int id) {
    final Listener to = listener;
    flooding = true;
    flood =
        new Thread(
            () -> {
              while (flooding) {
                to.loaded(id);
                flooded.incrementAndGet();
              }
            },
            "ad-flood");
    flood.start();
  }

  /** How many reports the flood has made so far. */
  public long flooded() {
    return flooded.get();
  }

  public void stopFlood() throws InterruptedException {
    Thread running;
    synchronized (this) {
      running = flood;
    }
    flooding = false;
    if (running != null) running.join();
  }

  private static void report(Listener to, int id, String event, String error) {
    switch (event) {
      case "loaded":
        to.loaded(id);
        break;
      case "failed":
        to.failed(id, error);
        break;
      case "impression":
        to.impression(id);
        break;
      case "clicked":
        to.clicked(id);
        break;
      case "closed":
        to.closed(id);
        break;
      case "destroyed":
        to.activityDestroyed(id);
        break;
      default:
        throw new IllegalArgumentException("no ad event " + event);
    }
  }
}
