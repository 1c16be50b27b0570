// The app's Java side as the native code sees it: static methods found by class, method name
// and JNI signature, and native methods the Java side calls back. A method that is not
// registered under exactly that class, name and signature "cannot be found", as with JNI, and
// the caller falls back to its default.
//
// Supported signature letters: V (void, result only), Z (boolean), I (int) and
// Ljava/lang/String; (text). Calls and registrations are thread-safe; a handler runs on the
// calling thread, outside the bridge's lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace plat {

using JavaArg = std::variant<bool, int, std::string>;
// monostate is the result of a "V" method.
using JavaResult = std::variant<std::monostate, bool, int, std::string>;

class JavaBridge {
public:
    using StaticMethod = std::function<JavaResult(const std::vector<JavaArg>&)>;
    using NativeMethod = std::function<void()>;

    // The process's bridge, with the desktop Java side installed on first use.
    static JavaBridge& getInstance();

    JavaBridge() = default;
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    // Registers (or replaces) a static method. False when the signature is malformed.
    bool registerStaticMethod(const std::string& className, const std::string& method,
                              const std::string& signature, StaticMethod handler);
    void unregisterStaticMethod(const std::string& className, const std::string& method,
                                const std::string& signature);
    bool hasStaticMethod(const std::string& className, const std::string& method,
                         const std::string& signature) const;

    // Calls a static method. nullopt when it cannot be found, or when the arguments or the
    // handler's result do not match the signature (logged; the caller's default applies).
    std::optional<JavaResult> callStatic(const std::string& className, const std::string& method,
                                         const std::string& signature, const std::vector<JavaArg>& args = {});

    // Shortcuts on the process's bridge. callStaticVoidMethod is false when the method cannot be
    // found; callStaticStringMethod is nullopt then.
    static bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args = {});
    static std::optional<std::string> callStaticStringMethod(const std::string& className,
                                                             const std::string& method,
                                                             const std::string& signature,
                                                             const std::vector<JavaArg>& args = {});

    // Native side: the program registers the functions the Java side may call.
    void registerNativeMethod(const std::string& className, const std::string& name, NativeMethod fn);
    // The Java side calls a native method, from any thread. False when none is registered.
    bool callNativeMethod(const std::string& className, const std::string& name);

private:
    struct Entry {
        std::vector<char> argTypes;  // 'Z', 'I' or 'S'
        char returnType = 'V';
        StaticMethod handler;
    };
    using Key = std::tuple<std::string, std::string, std::string>;

    mutable std::mutex mutex_;
    std::map<Key, Entry> methods_;
    std::map<std::pair<std::string, std::string>, NativeMethod> natives_;
};

// Parses a JNI method signature into argument letters ('Z', 'I', 'S') and a return letter
// ('V', 'Z', 'I', 'S'). False for anything else.
bool parseJavaSignature(const std::string& signature, std::vector<char>& args, char& returnType);

}  // namespace plat
