package android.content;

/** What a handset raises when no app takes an intent. */
public class ActivityNotFoundException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  public ActivityNotFoundException(String message) {
    super(message);
  }
}
