// What one share through the Java bridge gives, on the desktop stand-ins and
// on a JVM alike: the shared text and the twelve calls as the trace gives
// them.
#pragma once

#include <string>
#include <vector>

namespace zamrosa::test {

inline const std::string kText =
    "Zamrosa\n\nhttps://store.example.com/store/apps/details?id=com.zamrosa.lessons";

inline const std::vector<std::string> kCalls = {
    "find-class android.content.Intent -> class#1",
    "new-object android.content.Intent() -> #1",
    "static-text android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
    "call-object #1.setAction(\"android.intent.action.SEND\") -> #1",
    "call-object #1.setType(\"text/plain\") -> #1",
    "static-text android.content.Intent.EXTRA_SUBJECT -> \"android.intent.extra.SUBJECT\"",
    "call-object #1.putExtra(\"android.intent.extra.SUBJECT\", \"Zamrosa\") -> #1",
    "static-text android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
    "call-object #1.putExtra(\"android.intent.extra.TEXT\", "
    "\"Zamrosa\\n\\nhttps://store.example.com/store/apps/details?id=com.zamrosa.lessons\") -> #1",
    "current-activity -> #2",
    "call-static-object android.content.Intent.createChooser(#1, \"Share your high score\") -> #3",
    "call-void #2.startActivity(#3)"};

}  // namespace zamrosa::test
