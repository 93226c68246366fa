package android.content;

import com.zamrosa.standins.Faults;
import java.io.Serializable;
import java.util.HashMap;
import java.util.Map;

/** The part of the handset's Intent that the share uses, with its overloads. */
public class Intent {
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
  public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
  public static final String EXTRA_INTENT = "android.intent.extra.INTENT";

  private String action;
  private String type;
  private final Map<String, Object> extras = new HashMap<>();

  public Intent() {}

  public Intent setAction(String value) {
    Faults.check("setAction");
    action = value;
    return this;
  }

  public Intent setType(String value) {
    Faults.check("setType");
    type = value;
    return this;
  }

  // Several overloads accept a text, as on a handset; the bridge has to pick
  // the most specific one.
  public Intent putExtra(String name, String value) {
    Faults.check("putExtra");
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, CharSequence value) {
    Faults.check("putExtra");
    extras.put(name, "CharSequence:" + value);
    return this;
  }

  public Intent putExtra(String name, Serializable value) {
    Faults.check("putExtra");
    extras.put(name, "Serializable:" + value);
    return this;
  }

  public Intent putExtra(String name, Intent value) {
    Faults.check("putExtra");
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, int value) {
    Faults.check("putExtra");
    extras.put(name, value);
    return this;
  }

  public String getAction() {
    return action;
  }

  public String getType() {
    return type;
  }

  public String getStringExtra(String name) {
    Object value = extras.get(name);
    return value == null ? null : value.toString();
  }

  public Object getExtra(String name) {
    return extras.get(name);
  }

  /** The chooser is of a maker's own subclass, as on some handsets. */
  public static boolean makerChooser;

  public static Intent createChooser(Intent target, CharSequence title) {
    Faults.check("createChooser");
    Intent chooser = makerChooser ? new com.zamrosa.standins.MakerIntent() : new Intent();
    chooser.action = ACTION_CHOOSER;
    chooser.extras.put(EXTRA_INTENT, target);
    chooser.extras.put(EXTRA_TITLE, title == null ? null : title.toString());
    return chooser;
  }
}
