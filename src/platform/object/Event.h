#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object/Object.h"

namespace sl {

// Multicast callback with zero or one argument. Handlers run synchronously in subscription order,
// over the list as it was when the raise began (the list is replaced on every change). A handler
// given as (owner, &Class::Method) has an identity, so Unsubscribe removes exactly that one (its
// most recent occurrence). Handlers of engine objects that were destroyed are skipped.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // The owner may be of a class derived from the method's class.
    template <class O, class C, class = std::enable_if_t<std::is_base_of_v<C, O>>>
    void Subscribe(O* owner, void (C::*method)(Args...)) {
        C* target = owner;
        Add(
            Key(target, method), [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); },
            LivenessOf(owner));
    }
    template <class O, class C, class = std::enable_if_t<std::is_base_of_v<C, O>>>
    void Unsubscribe(O* owner, void (C::*method)(Args...)) {
        C* target = owner;
        Remove(Key(target, method));
    }
    void Subscribe(void (*fn)(Args...)) { Add(Key(nullptr, fn), fn, nullptr); }
    void Unsubscribe(void (*fn)(Args...)) { Remove(Key(nullptr, fn)); }
    // A callable with an explicit identity (a lambda keyed by its owner and a tag).
    void Subscribe(const void* key, Fn fn, const void* tag = nullptr) { Add(Key(key, tag), std::move(fn), nullptr); }
    void Unsubscribe(const void* key, const void* tag = nullptr) { Remove(Key(key, tag)); }

    // Raised by the owner only.
    void Invoke(Args... args) const {
        const auto snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (h.owned && !h.alive.alive()) continue;
            h.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    size_t handlerCount() const { return handlers_ ? handlers_->size() : 0; }
    void Clear() { handlers_.reset(); }

private:
    struct Handler {
        std::string key;
        Fn fn;
        ObjectHandle alive;
        bool owned = false;
    };
    template <class A, class B>
    static std::string Key(const A& a, const B& b) {
        std::string k(sizeof(A) + sizeof(B), '\0');
        std::memcpy(k.data(), &a, sizeof(A));
        std::memcpy(k.data() + sizeof(A), &b, sizeof(B));
        return k;
    }
    template <class C>
    static const ObjectHandle* LivenessOf(C* owner) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return owner ? &static_cast<Object*>(owner)->handle() : nullptr;
        } else {
            return nullptr;
        }
    }
    void Add(std::string key, Fn fn, const ObjectHandle* alive) {
        auto next =
            handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_) : std::make_shared<std::vector<Handler>>();
        next->push_back({std::move(key), std::move(fn), alive ? *alive : ObjectHandle{}, alive != nullptr});
        handlers_ = std::move(next);
    }
    void Remove(const std::string& key) {
        if (!handlers_) return;
        for (size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].key == key) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers_);
                next->erase(next->begin() + static_cast<long>(i));
                handlers_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace sl
