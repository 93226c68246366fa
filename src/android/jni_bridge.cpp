/*
 * Calls Java by name: a class or object handle is turned into a JNI reference, reflection picks
 * the public member that takes the arguments, and the call goes through that member's id. Handles
 * stand for local references in one local frame, the step, which opens at the first use on the
 * main thread and ends in release_handles; after that they no longer resolve. Resolved members and
 * fields are cached beyond the step, with global references keeping their classes loaded. Object
 * results pass through keep, which gives them a handle and remembers the declared type that later
 * calls on them are resolved against.
 */
#include "android/jni_bridge.hpp"

#include <algorithm>

#include "android/jni_text.hpp"

namespace zamrosa {
namespace {
constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// A text and an object give "to", and a null object also counts as 'o'. The shape tells kinds
// apart, not classes, so member checks the objects again.
std::string shape_of(std::span<const JavaArg> args) {
  std::string shape;
  for (const auto& a : args) shape += std::holds_alternative<std::string>(a) ? 't' : 'o';
  return shape;
}

// Used for error messages: the name show with the shape "to" becomes "show(text, object)".
std::string describe(std::string_view name, std::string_view shape) {
  std::string out = std::string(name) + "(";
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (i > 0) out += ", ";
    out += shape[i] == 't' ? "text" : "object";
  }
  return out + ")";
}

// The JNI letter of a type named as java.lang.Class.getName() names it.
char type_letter(std::string_view name) {
  static constexpr std::pair<std::string_view, char> kPrimitives[] = {
      {"void", 'V'}, {"boolean", 'Z'}, {"byte", 'B'},  {"char", 'C'},  {"short", 'S'},
      {"int", 'I'},  {"long", 'J'},    {"float", 'F'}, {"double", 'D'}};
  for (const auto& [n, letter] : kPrimitives)
    if (n == name) return letter;
  // Classes, interfaces and arrays all end here, since JNI calls methods returning them through
  // the same object call.
  return 'L';
}
}  // namespace

// These ids are looked up once and need no global reference to their classes, which belong to the
// Java runtime and are not unloaded. The String class is held because it is itself passed to later
// type checks.
struct JniJavaBridge::Reflection {
  GlobalRef string_class;
  jmethodID get_methods, get_constructors, get_field, class_name, is_primitive;
  jmethodID method_name, method_params, method_return, method_modifiers, method_is_bridge;
  jmethodID ctor_params;
  jmethodID field_modifiers, field_type;
  jmethodID load_class;

  explicit Reflection(JNIEnv* env) {
    LocalFrame frame(env);
    jclass cls = env->FindClass("java/lang/Class");
    jclass method = env->FindClass("java/lang/reflect/Method");
    jclass ctor = env->FindClass("java/lang/reflect/Constructor");
    jclass field = env->FindClass("java/lang/reflect/Field");
    jclass loader = env->FindClass("java/lang/ClassLoader");
    string_class = GlobalRef(env, env->FindClass("java/lang/String"));
    // Checked before the ids are looked up: a class that was not found is null, and GetMethodID
    // must not be given null.
    throw_pending(env);
    get_methods = env->GetMethodID(cls, "getMethods", "()[Ljava/lang/reflect/Method;");
    get_constructors =
        env->GetMethodID(cls, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    get_field = env->GetMethodID(cls, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    class_name = env->GetMethodID(cls, "getName", "()Ljava/lang/String;");
    is_primitive = env->GetMethodID(cls, "isPrimitive", "()Z");
    method_name = env->GetMethodID(method, "getName", "()Ljava/lang/String;");
    method_params = env->GetMethodID(method, "getParameterTypes", "()[Ljava/lang/Class;");
    method_return = env->GetMethodID(method, "getReturnType", "()Ljava/lang/Class;");
    method_modifiers = env->GetMethodID(method, "getModifiers", "()I");
    method_is_bridge = env->GetMethodID(method, "isBridge", "()Z");
    ctor_params = env->GetMethodID(ctor, "getParameterTypes", "()[Ljava/lang/Class;");
    field_modifiers = env->GetMethodID(field, "getModifiers", "()I");
    field_type = env->GetMethodID(field, "getType", "()Ljava/lang/Class;");
    load_class = env->GetMethodID(loader, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    throw_pending(env);
  }
};

// The thread that constructs the bridge becomes its main thread, the one that later calls are
// checked against. The activity source is held by reference and must outlive the bridge.
JniJavaBridge::JniJavaBridge(JavaVM* vm, jobject class_loader, ActivitySource& activity)
    : vm_(vm), main_(std::this_thread::get_id()), activity_(activity) {
  JNIEnv* e = attached_env(vm_);
  loader_ = GlobalRef(e, class_loader);
  reflect_ = std::make_unique<Reflection>(e);
}

JniJavaBridge::~JniJavaBridge() {
  if (std::this_thread::get_id() != main_) return;  // nothing can be freed from elsewhere
  // A destructor that threw would end the process; what cannot be freed
  // goes with the JVM.
  try {
    JNIEnv* e = attached_env(vm_);
    release_handles();
    // A raw weak reference, which nothing else frees; it outlives the steps, so popping the frame
    // does not cover it.
    if (activity_ref_ != nullptr) e->DeleteWeakGlobalRef(activity_ref_);
  } catch (...) {
  }
}

// Local references belong to the thread that made them, so a handle would mean nothing on another
// thread. Going through here also makes sure the step's frame lies beneath any frame a method
// opens for its own temporaries.
JNIEnv* JniJavaBridge::env() {
  if (std::this_thread::get_id() != main_)
    throw JavaError("java bridge: called from a thread other than the main thread");
  JNIEnv* e = attached_env(vm_);
  open_step(e);
  return e;
}

void JniJavaBridge::open_step(JNIEnv* e) {
  if (step_open_) return;
  // 32 is the room asked for up front, not a limit on handles. On failure a Java exception is
  // pending and no frame was pushed, so the step must stay marked closed.
  if (e->PushLocalFrame(32) != 0) throw_pending(e);
  step_open_ = true;
}

void JniJavaBridge::release_handles() {
  if (std::this_thread::get_id() != main_)
    throw JavaError("java bridge: called from a thread other than the main thread");
  // The tables go first, as the pop below invalidates the references in them. The pop takes the
  // innermost frame, so no method's own LocalFrame may still be open here. Class ids by name
  // survive, but find_class must be called again before one resolves.
  step_classes_.clear();
  step_objects_.clear();
  if (!step_open_) return;
  attached_env(vm_)->PopLocalFrame(nullptr);
  step_open_ = false;
}

jclass JniJavaBridge::load_class(JNIEnv* e, std::string_view name) {
  // The class loader is asked every time, as a handset's loader may change
  // its answer; what is cached is keyed by the class itself.
  LocalFrame frame(e);
  jobject found = nullptr;
  if (loader_.get() != nullptr) {
    jstring text = new_text(e, name);
    found = e->CallObjectMethod(loader_.get(), reflect_->load_class, text);
  } else {
    // FindClass wants slashes where loadClass takes dots: "android.app.Activity" becomes
    // "android/app/Activity".
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    found = e->FindClass(slashed.c_str());
  }
  throw_pending(e);
  // Closing the frame with the class carries its reference out to the caller's frame; the other
  // temporaries are dropped.
  return static_cast<jclass>(frame.close(found));
}

jclass JniJavaBridge::class_of(JavaClass cls) {
  auto it = step_classes_.find(cls.id);
  if (it == step_classes_.end())
    throw JavaError("java bridge: class#" + std::to_string(cls.id) +
                    " is not a class of this task step");
  return static_cast<jclass>(it->second);
}

// Id 0 is Java's null and resolves to it without a lookup. Another id must have been kept in this
// step, so one from an earlier step throws, even when its object is still alive.
jobject JniJavaBridge::object(JavaObject handle) {
  if (handle.id == 0) return nullptr;
  for (const auto& o : step_objects_)
    if (o.id == handle.id) return o.ref;
  throw JavaError("java bridge: #" + std::to_string(handle.id) +
                  " is not an object of this task step");
}

// Takes over `local`, which must already belong to the step's frame and not to a nested one, or
// the table would hold a dead reference. `declared` is stored as it is: callers pass a class the
// bridge holds globally.
JavaObject JniJavaBridge::keep(JNIEnv* e, jobject local, jclass declared) {
  if (local == nullptr) return {};
  for (const auto& o : step_objects_) {
    if (e->IsSameObject(o.ref, local)) {
      // One Java object has one id within a step, so handles can be compared by id. The extra
      // reference is dropped, and the type declared at the first sight of the object stays.
      e->DeleteLocalRef(local);
      return {o.id};
    }
  }
  std::uint32_t id = 0;
  // The current activity keeps its id from step to step, also when some other call returned it. If
  // the activity was collected, the weak reference equals null and cannot match `local`.
  if (activity_ref_ != nullptr && e->IsSameObject(activity_ref_, local)) id = activity_id_;
  if (id == 0) id = next_object_++;
  step_objects_.push_back({id, local, declared});
  return {id};
}

// Methods are looked up on the type the object was declared as, not on its actual class: an object
// returned as an interface offers the methods of that interface, not the extra ones of its
// implementation.
jclass JniJavaBridge::declared_class(JNIEnv* e, JavaObject handle, jobject self) {
  for (const auto& o : step_objects_)
    if (o.id == handle.id && o.declared != nullptr) return o.declared;
  return e->GetObjectClass(self);  // declared as nothing better than Object
}

JavaClass JniJavaBridge::find_class(std::string_view name) {
  JNIEnv* e = env();
  jclass cls = load_class(e, name);
  auto it = class_ids_.find(name);
  if (it == class_ids_.end())
    it = class_ids_.emplace(std::string(name), static_cast<std::uint32_t>(class_ids_.size() + 1))
             .first;
  // A name keeps its id for the life of the bridge, the first one getting 1. The class behind it
  // is replaced at each call, since the loader may have answered with another one even within the
  // step.
  auto& slot = step_classes_[it->second];
  if (slot != nullptr) e->DeleteLocalRef(slot);
  slot = cls;
  return {it->second};
}

const JniJavaBridge::Member& JniJavaBridge::member(JNIEnv* e, jclass owner, Kind kind,
                                                   std::string_view name,
                                                   std::span<const JavaArg> args) {
  std::string shape = shape_of(args);
  for (const Member& m : members_) {
    if (m.kind != kind || m.name != name || m.shape != shape ||
        !e->IsSameObject(m.owner.get(), owner))
      continue;
    // Found for these argument kinds before; it still has to take these objects.
    bool fits = true;
    // Two overloads that take one object each share the shape "o", so the classes are compared
    // here. Nulls are skipped because a parameter once matched to an object is never primitive,
    // and texts because String fits it as before. If the check fails, the search goes on and may
    // end in resolve, which adds another entry under the same key.
    for (std::size_t i = 0; fits && i < args.size(); ++i)
      if (const auto* o = std::get_if<JavaObject>(&args[i]); o != nullptr && o->id != 0)
        fits = e->IsInstanceOf(object(*o), m.params[i].cls());
    if (fits) return m;
  }
  return resolve(e, owner, kind, name, args, std::move(shape));
}

// Chooses an overload in two passes: first it collects the members that accept the arguments, then
// it takes one whose parameters are at least as specific as those of all the others. With a text,
// f(CharSequence) beats f(Object); with two texts, f(Object, String) and f(String, Object) beat
// neither each other nor the search, which ends as ambiguous.
const JniJavaBridge::Member& JniJavaBridge::resolve(JNIEnv* e, jclass owner, Kind kind,
                                                    std::string_view name,
                                                    std::span<const JavaArg> args,
                                                    std::string shape) {
  LocalFrame frame(e, 64);
  const Reflection& r = *reflect_;
  auto* all = static_cast<jobjectArray>(
      e->CallObjectMethod(owner, kind == Kind::constructor ? r.get_constructors : r.get_methods));
  throw_pending(e);
  const jsize count = e->GetArrayLength(all);

  // Kept as global references while the choice is made, so that each
  // rejected member's local references go at once.
  struct Candidate {
    GlobalRef reflected;
    std::vector<GlobalRef> params;
  };
  std::vector<Candidate> candidates;
  for (jsize i = 0; i < count; ++i) {
    LocalFrame each(e);
    jobject m = e->GetObjectArrayElement(all, i);
    if (kind != Kind::constructor) {
      auto* n = static_cast<jstring>(e->CallObjectMethod(m, r.method_name));
      throw_pending(e);
      if (text_of(e, n) != name) continue;
      const bool bridge = e->CallBooleanMethod(m, r.method_is_bridge);
      throw_pending(e);
      const bool is_static = (e->CallIntMethod(m, r.method_modifiers) & kStatic) != 0;
      throw_pending(e);
      // A bridge method can repeat another's parameters with a wider return type; if chosen, it
      // would give the result that wider declared type. Static and instance methods are kept apart
      // because JNI calls them through different functions.
      if (bridge || is_static != (kind == Kind::static_method)) continue;
    }
    auto* types = static_cast<jobjectArray>(
        e->CallObjectMethod(m, kind == Kind::constructor ? r.ctor_params : r.method_params));
    throw_pending(e);
    // Counts must match exactly; a variable argument list counts as the single array parameter it
    // is declared as.
    if (e->GetArrayLength(types) != static_cast<jsize>(args.size())) continue;
    Candidate c{GlobalRef(e, m), {}};
    bool accepts = true;
    for (std::size_t a = 0; accepts && a < args.size(); ++a) {
      auto* type = static_cast<jclass>(e->GetObjectArrayElement(types, static_cast<jsize>(a)));
      c.params.emplace_back(e, type);
      if (std::holds_alternative<std::string>(args[a])) {
        // A text fits String and whatever String can be assigned to, such as CharSequence or
        // Object, but no primitive.
        accepts = e->IsAssignableFrom(r.string_class.cls(), type);
      } else if (std::get<JavaObject>(args[a]).id == 0) {
        // Null fits any reference type. As neither texts nor objects fit a primitive either, a
        // member with a primitive parameter never becomes a candidate.
        accepts = !e->CallBooleanMethod(type, r.is_primitive);
        throw_pending(e);
      } else {
        accepts = e->IsInstanceOf(object(std::get<JavaObject>(args[a])), type);
      }
      e->DeleteLocalRef(type);
    }
    throw_pending(e);
    if (accepts) candidates.push_back(std::move(c));
  }
  // Compares parameter by parameter. Equal lists, and empty ones, pass in both directions, so such
  // a tie goes to the first candidate and is not ambiguous.
  const auto at_least_as_specific = [&](const Candidate& a, const Candidate& b) {
    for (std::size_t i = 0; i < a.params.size(); ++i)
      if (!e->IsAssignableFrom(a.params[i].cls(), b.params[i].cls())) return false;
    return true;
  };
  Candidate* best = nullptr;
  for (auto& c : candidates)
    if (std::all_of(candidates.begin(), candidates.end(),
                    [&](const Candidate& other) { return at_least_as_specific(c, other); })) {
      best = &c;
      break;
    }
  const std::string what = describe(name, shape);
  if (best == nullptr)
    throw JavaError(std::string(candidates.empty() ? "java.lang.NoSuchMethodError: "
                                                   : "java.lang.NoSuchMethodError: ambiguous: ") +
                    what);

  Member m;
  // Besides serving as part of the cache key, this keeps the class loaded, without which the
  // method id would become invalid.
  m.owner = GlobalRef(e, owner);
  m.kind = kind;
  m.name = std::string(name);
  m.shape = std::move(shape);
  m.id = e->FromReflectedMethod(best->reflected.get());
  throw_pending(e);  // a static method's class is initialised here
  m.params = std::move(best->params);
  if (kind != Kind::constructor) {
    jobject type = e->CallObjectMethod(best->reflected.get(), r.method_return);
    throw_pending(e);
    auto* n = static_cast<jstring>(e->CallObjectMethod(type, r.class_name));
    throw_pending(e);
    // The letter decides which JNI function invoke uses. For an object, the return type is kept
    // too, as the declared type of the handle made from the result.
    m.result = type_letter(text_of(e, n));
    if (m.result == 'L') m.returns = GlobalRef(e, type);
  }
  throw_pending(e);
  members_.push_back(std::move(m));
  return members_.back();
}

// Only the object field of each jvalue is filled, which suffices because resolve accepts no
// primitive parameter. The strings made here are local references that the caller's frame must
// free.
std::vector<jvalue> JniJavaBridge::arguments(JNIEnv* e, std::span<const JavaArg> args) {
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const auto* text = std::get_if<std::string>(&args[i]))
      values[i].l = new_text(e, *text);
    else
      values[i].l = object(std::get<JavaObject>(args[i]));
  }
  return values;
}

// JNI needs the function that matches the return type even when the value is not wanted. Only
// object results are passed back: a void or primitive method gives null, so call_object on one
// returns the null handle.
jobject JniJavaBridge::invoke(JNIEnv* e, const Member& m, jobject target, jclass cls,
                              std::span<const JavaArg> args) {
  const std::vector<jvalue> v = arguments(e, args);
  const jvalue* a = v.data();
  jobject result = nullptr;
  if (m.kind == Kind::constructor) {
    result = e->NewObjectA(cls, m.id, a);
  } else if (m.kind == Kind::static_method) {
    switch (m.result) {
      case 'L':
        result = e->CallStaticObjectMethodA(cls, m.id, a);
        break;
      case 'V':
        e->CallStaticVoidMethodA(cls, m.id, a);
        break;
      case 'Z':
        e->CallStaticBooleanMethodA(cls, m.id, a);
        break;
      case 'B':
        e->CallStaticByteMethodA(cls, m.id, a);
        break;
      case 'C':
        e->CallStaticCharMethodA(cls, m.id, a);
        break;
      case 'S':
        e->CallStaticShortMethodA(cls, m.id, a);
        break;
      case 'I':
        e->CallStaticIntMethodA(cls, m.id, a);
        break;
      case 'J':
        e->CallStaticLongMethodA(cls, m.id, a);
        break;
      case 'F':
        e->CallStaticFloatMethodA(cls, m.id, a);
        break;
      default:
        e->CallStaticDoubleMethodA(cls, m.id, a);
        break;
    }
  } else {
    // These calls dispatch on the object's actual class, so its override runs although the method
    // was resolved on the declared type.
    switch (m.result) {
      case 'L':
        result = e->CallObjectMethodA(target, m.id, a);
        break;
      case 'V':
        e->CallVoidMethodA(target, m.id, a);
        break;
      case 'Z':
        e->CallBooleanMethodA(target, m.id, a);
        break;
      case 'B':
        e->CallByteMethodA(target, m.id, a);
        break;
      case 'C':
        e->CallCharMethodA(target, m.id, a);
        break;
      case 'S':
        e->CallShortMethodA(target, m.id, a);
        break;
      case 'I':
        e->CallIntMethodA(target, m.id, a);
        break;
      case 'J':
        e->CallLongMethodA(target, m.id, a);
        break;
      case 'F':
        e->CallFloatMethodA(target, m.id, a);
        break;
      default:
        e->CallDoubleMethodA(target, m.id, a);
        break;
    }
  }
  // Must come before the result is used: after a Java exception it has no meaning, and further JNI
  // calls are mostly not allowed while one is pending.
  throw_pending(e);
  return result;
}

JavaObject JniJavaBridge::new_object(std::string_view class_name, std::span<const JavaArg> args) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jclass cls = load_class(e, class_name);
  const Member& m = member(e, cls, Kind::constructor, "<init>", args);
  jobject made = invoke(e, m, nullptr, cls, args);
  // Closing the frame moves the new object into the step's frame, where keep needs it, and frees
  // the class reference and argument strings. The object's declared type is exactly the class
  // constructed.
  return keep(e, frame.close(made), m.owner.cls());
}

// The reference returned lives in the step's frame, not in the inner one used for the lookup; the
// caller deletes it or hands it to keep. `declared`, when given, receives the field's type and not
// that of its value.
jobject JniJavaBridge::static_field(JavaClass handle, std::string_view name, jclass* declared) {
  JNIEnv* e = env();
  jclass cls = class_of(handle);
  const Field* found = nullptr;
  for (const Field& f : fields_)
    if (f.name == name && e->IsSameObject(f.owner.get(), cls)) found = &f;
  if (found == nullptr) {
    LocalFrame frame(e);
    jstring text = new_text(e, name);
    jobject reflected = e->CallObjectMethod(cls, reflect_->get_field, text);
    throw_pending(e);
    const jint modifiers = e->CallIntMethod(reflected, reflect_->field_modifiers);
    throw_pending(e);
    jobject type = e->CallObjectMethod(reflected, reflect_->field_type);
    throw_pending(e);
    const bool primitive = e->CallBooleanMethod(type, reflect_->is_primitive);
    throw_pending(e);
    // getField also finds instance and primitive fields, which must not reach
    // GetStaticObjectField. A rejected field is not cached, so a later attempt is looked up again.
    if ((modifiers & kStatic) == 0 || primitive)
      throw JavaError("java.lang.NoSuchFieldError: " + std::string(name) +
                      " is not a static field holding an object");
    // Handing out a static field's id initialises its class, which may fail.
    jfieldID id = e->FromReflectedField(reflected);
    throw_pending(e);
    fields_.push_back({GlobalRef(e, cls), std::string(name), id, GlobalRef(e, type)});
    found = &fields_.back();
  }
  if (declared != nullptr) *declared = found->type.cls();
  // Only the id is cached; the value is read afresh, as Java may have changed the field since.
  jobject value = e->GetStaticObjectField(cls, found->id);
  throw_pending(e);
  return value;
}

std::string JniJavaBridge::static_text(JavaClass cls, std::string_view field) {
  jobject value = static_field(cls, field);
  JNIEnv* e = attached_env(vm_);
  // A null field is an error here, since a text must be returned, while static_object passes it on
  // as the null handle.
  if (value == nullptr)
    throw JavaError("java.lang.NullPointerException: " + std::string(field) + " is null");
  // The value's own class is what counts, so a field declared as Object passes while it holds a
  // String.
  const bool text = e->IsInstanceOf(value, reflect_->string_class.cls());
  std::string out = text ? text_of(e, static_cast<jstring>(value)) : std::string();
  // Freed before the type error is thrown, so neither outcome leaves the reference in the step's
  // frame.
  e->DeleteLocalRef(value);
  if (!text)
    throw JavaError("java.lang.ClassCastException: " + std::string(field) + " is not a text");
  return out;
}

JavaObject JniJavaBridge::static_object(JavaClass cls, std::string_view field) {
  jclass declared = nullptr;
  jobject value = static_field(cls, field, &declared);
  return keep(attached_env(vm_), value, declared);
}

// The caller must have a LocalFrame open: the argument strings, perhaps a class reference, and the
// result are left in it. An unknown handle fails in object, a null one with the error below.
jobject JniJavaBridge::call_method(JNIEnv* e, JavaObject target, std::string_view method,
                                   std::span<const JavaArg> args) {
  jobject self = object(target);
  if (self == nullptr)
    throw JavaError("java.lang.NullPointerException: " + std::string(method) + " called on null");
  jclass cls = declared_class(e, target, self);
  const Member& m = member(e, cls, Kind::method, method, args);
  // Passes the method's declared return type to call_object, which needs it for keep once the call
  // is done.
  last_returns_ = m.returns.cls();
  return invoke(e, m, self, cls, args);
}

JavaObject JniJavaBridge::call_object(JavaObject target, std::string_view method,
                                      std::span<const JavaArg> args) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject result = call_method(e, target, method, args);
  return keep(e, frame.close(result), last_returns_);
}

JavaObject JniJavaBridge::call_static_object(JavaClass cls, std::string_view method,
                                             std::span<const JavaArg> args) {
  JNIEnv* e = env();
  // Taken from the step's table, so the class must come from a find_class of this step.
  jclass c = class_of(cls);
  LocalFrame frame(e);
  const Member& m = member(e, c, Kind::static_method, method, args);
  jobject result = invoke(e, m, nullptr, c, args);
  return keep(e, frame.close(result), m.returns.cls());
}

// Whatever the method returns goes with the frame, without a handle being made for it.
void JniJavaBridge::call_void(JavaObject target, std::string_view method,
                              std::span<const JavaArg> args) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  call_method(e, target, method, args);
}

JavaObject JniJavaBridge::current_activity() {
  JNIEnv* e = env();
  jobject activity = activity_.current_activity(e);
  // A null activity may also mean a pending exception, so that is checked first; otherwise the
  // real error would be hidden by the one below.
  throw_pending(e);
  if (activity == nullptr)
    throw JavaError("java.lang.IllegalStateException: no activity is in the foreground");
  if (activity_ref_ == nullptr || !e->IsSameObject(activity_ref_, activity)) {
    // A new activity (or the old one collected): a new id, and only a weak
    // hold on it, so that a destroyed activity can go.
    if (activity_ref_ != nullptr) e->DeleteWeakGlobalRef(activity_ref_);
    // Reference and id are set before keep runs below, because keep reads them to give the
    // activity its lasting id.
    activity_ref_ = e->NewWeakGlobalRef(activity);
    activity_id_ = next_object_++;
  }
  if (activity_class_.get() == nullptr) {
    // Its members are the framework's Activity's, whatever the app's own
    // activity adds.
    jclass cls = load_class(e, "android.app.Activity");
    // Held globally because it is the declared type of the activity's handle in every later step
    // as well.
    activity_class_ = GlobalRef(e, cls);
    e->DeleteLocalRef(cls);
  }
  // Asking twice in a step returns the same handle: keep recognises the object and drops the
  // second reference.
  return keep(e, activity, activity_class_.cls());
}

}  // namespace zamrosa
