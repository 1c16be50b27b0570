/*
 * Routes calls between native code and the Java side through two locked tables, one for static
 * methods and one for native callbacks. Registration parses a signature into type letters once,
 * and callStatic later checks the arguments and the result against those letters. Both call paths
 * copy the handler under the lock and run it after releasing it. The static shortcuts go through
 * getInstance(), whose first use creates the bridge and installs the shared desktop side.
 */
#include "platform/bridge/JavaBridge.h"

#include <cstdio>

#include "platform/bridge/DesktopJavaSide.h"

namespace plat {

bool parseJavaSignature(const std::string& signature, std::vector<char>& args, char& returnType) {
    static const std::string kString = "Ljava/lang/String;";
    args.clear();
    if (signature.empty() || signature[0] != '(') return false;
    size_t i = 1;
    // Reads one type at i and moves past it; on failure i stays put. V is accepted only where
    // allowVoid is set, so it cannot be an argument.
    auto readType = [&](bool allowVoid, char& out) {
        if (i >= signature.size()) return false;
        char c = signature[i];
        if (c == 'Z' || c == 'I' || (allowVoid && c == 'V')) {
            out = c;
            ++i;
            return true;
        }
        if (signature.compare(i, kString.size(), kString) == 0) {
            out = 'S';
            i += kString.size();
            return true;
        }
        return false;
    };
    while (i < signature.size() && signature[i] != ')') {
        char t;
        if (!readType(false, t)) return false;
        args.push_back(t);
    }
    // The text ended before a closing parenthesis.
    if (i >= signature.size()) return false;
    ++i;  // ')'
    if (!readType(true, returnType)) return false;
    // Anything after the return type makes the signature malformed, as in "()VI".
    return i == signature.size();
}

namespace {

// The variant must hold exactly the declared type; a bool is not accepted for 'I', nor an int for
// 'Z'.
bool argMatches(const JavaArg& a, char type) {
    switch (type) {
        case 'Z': return std::holds_alternative<bool>(a);
        case 'I': return std::holds_alternative<int>(a);
        case 'S': return std::holds_alternative<std::string>(a);
    }
    return false;
}

bool resultMatches(const JavaResult& r, char type) {
    switch (type) {
        case 'V': return std::holds_alternative<std::monostate>(r);
        case 'Z': return std::holds_alternative<bool>(r);
        case 'I': return std::holds_alternative<int>(r);
        case 'S': return std::holds_alternative<std::string>(r);
    }
    return false;
}

}  // namespace

JavaBridge& JavaBridge::getInstance() {
    // A function-local static is initialized once even if several threads arrive together.
    // Installation works on b directly and must not call getInstance(), which would re-enter this
    // initialization.
    static JavaBridge* bridge = [] {
        auto* b = new JavaBridge();
        DesktopJavaSide::shared().install(*b);
        return b;
    }();
    return *bridge;
}

bool JavaBridge::registerStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, StaticMethod handler) {
    Entry e;
    // An empty handler is refused here because calling an empty std::function would throw later,
    // inside callStatic.
    if (!parseJavaSignature(signature, e.argTypes, e.returnType) || !handler) {
        std::fprintf(stderr, "bridge: cannot register %s.%s with signature \"%s\"\n", className.c_str(),
                     method.c_str(), signature.c_str());
        return false;
    }
    e.handler = std::move(handler);
    std::lock_guard lock(mutex_);
    // The signature is part of the key, so overloads of one method name coexist and only an exact
    // match is replaced.
    methods_[Key{className, method, signature}] = std::move(e);
    return true;
}

void JavaBridge::unregisterStaticMethod(const std::string& className, const std::string& method,
                                        const std::string& signature) {
    std::lock_guard lock(mutex_);
    methods_.erase(Key{className, method, signature});
}

bool JavaBridge::hasStaticMethod(const std::string& className, const std::string& method,
                                 const std::string& signature) const {
    std::lock_guard lock(mutex_);
    return methods_.count(Key{className, method, signature}) != 0;
}

std::optional<JavaResult> JavaBridge::callStatic(const std::string& className, const std::string& method,
                                                 const std::string& signature, const std::vector<JavaArg>& args) {
    Entry e;
    {
        std::lock_guard lock(mutex_);
        auto it = methods_.find(Key{className, method, signature});
        if (it == methods_.end()) {
            std::fprintf(stderr, "bridge: static method %s.%s%s cannot be found\n", className.c_str(),
                         method.c_str(), signature.c_str());
            return std::nullopt;
        }
        // Copying the entry lets the handler run unlocked. It can then use the bridge itself,
        // which would deadlock on this non-recursive mutex, and it stays valid if another thread
        // unregisters it meanwhile.
        e = it->second;
    }
    bool ok = args.size() == e.argTypes.size();
    // ok is tested first, so a count mismatch skips the loop and argTypes is never indexed out of
    // range.
    for (size_t i = 0; ok && i < args.size(); ++i) ok = argMatches(args[i], e.argTypes[i]);
    if (!ok) {
        std::fprintf(stderr, "bridge: arguments do not match %s.%s%s\n", className.c_str(), method.c_str(),
                     signature.c_str());
        return std::nullopt;
    }
    JavaResult r = e.handler(args);
    // The handler has already run by now, so its side effects remain even when the result is
    // rejected.
    if (!resultMatches(r, e.returnType)) {
        std::fprintf(stderr, "bridge: %s.%s%s answered a result of the wrong type\n", className.c_str(),
                     method.c_str(), signature.c_str());
        return std::nullopt;
    }
    return r;
}

bool JavaBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, const std::vector<JavaArg>& args) {
    // True for a method of any return type: it says that the call went through, not what it
    // answered.
    return getInstance().callStatic(className, method, signature, args).has_value();
}

std::optional<std::string> JavaBridge::callStaticStringMethod(const std::string& className,
                                                              const std::string& method,
                                                              const std::string& signature,
                                                              const std::vector<JavaArg>& args) {
    auto r = getInstance().callStatic(className, method, signature, args);
    // A method that was found but returns another type also gives nullopt.
    if (!r || !std::holds_alternative<std::string>(*r)) return std::nullopt;
    return std::get<std::string>(*r);
}

void JavaBridge::registerNativeMethod(const std::string& className, const std::string& name, NativeMethod fn) {
    std::lock_guard lock(mutex_);
    // Passing an empty function removes the registration.
    if (fn)
        natives_[{className, name}] = std::move(fn);
    else
        natives_.erase({className, name});
}

bool JavaBridge::callNativeMethod(const std::string& className, const std::string& name) {
    NativeMethod fn;
    {
        std::lock_guard lock(mutex_);
        auto it = natives_.find({className, name});
        if (it == natives_.end()) {
            std::fprintf(stderr, "bridge: native method %s.%s is not registered\n", className.c_str(),
                         name.c_str());
            return false;
        }
        // Copied for the same reason as in callStatic. Removing the registration does not wait for
        // a call already under way, so what the function uses must outlive that call.
        fn = it->second;
    }
    fn();
    return true;
}

}  // namespace plat
