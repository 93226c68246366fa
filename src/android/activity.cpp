/*
 * Looks the static field's id up once and holds its class by a global reference, which keeps the
 * id valid for later reads.
 */
#include "android/activity.hpp"

namespace zamrosa {

StaticFieldActivity::StaticFieldActivity(JNIEnv* env, jclass owner, const char* field,
                                         const char* signature)
    : owner_(env, owner), field_(env->GetStaticFieldID(owner, field, signature)) {
  throw_pending(env);
}

jobject StaticFieldActivity::current_activity(JNIEnv* env) {
  return env->GetStaticObjectField(owner_.cls(), field_);
}

}  // namespace zamrosa
