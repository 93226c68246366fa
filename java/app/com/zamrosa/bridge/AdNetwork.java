package com.zamrosa.bridge;

/**
 * The advertising library as the app's facade needs it. On a handset an
 * adapter for the vendor library implements it; in tests a stand-in does.
 * Ads are named by the app's own numbers.
 */
public interface AdNetwork {
  /** What the library reports about an ad; any thread may call it. */
  interface Listener {
    void loaded(int ad);

    void failed(int ad, String error);

    void impression(int ad);

    void clicked(int ad);

    void closed(int ad);

    void activityDestroyed(int ad);
  }

  void setListener(Listener listener);

  void start();

  void setUrlPrefix(String prefix);

  void createBanner(int ad, String placement, int width, int height);

  void createInterstitial(int ad, String placement);

  void load(int ad);

  /** Position: -1 custom, 0 top, 1 bottom. */
  void showBanner(int ad, int position);

  void showInterstitial(int ad);

  void dispose(int ad);
}
