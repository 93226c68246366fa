package com.zamrosa.standins;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Executor;
import java.util.concurrent.TimeUnit;

/** The handset's UI thread in tests: one thread named "ui" that runs what it is given in order. */
public final class UiThread implements Executor {
  public static final String NAME = "ui";

  private final ExecutorService thread =
      Executors.newSingleThreadExecutor(
          run -> {
            Thread t = new Thread(run, NAME);
            t.setDaemon(true);
            return t;
          });

  @Override
  public void execute(Runnable call) {
    thread.execute(call);
  }

  public static boolean onIt() {
    return Thread.currentThread().getName().equals(NAME);
  }

  /** Returns once everything given so far has run. */
  public void drain() throws InterruptedException {
    try {
      thread.submit(() -> {}).get();
    } catch (java.util.concurrent.ExecutionException e) {
      throw new IllegalStateException(e);
    }
  }

  /** Ends the thread; what is given afterwards is refused. */
  public void stop() throws InterruptedException {
    thread.shutdown();
    thread.awaitTermination(10, TimeUnit.SECONDS);
  }
}
