#pragma once
// The component registry: every component class describes, once, its data
// name, its fields (bound by member pointer under the class's own field
// names) and the operations that buttons and delayed calls may name.
//
//   void MyPathManager::describe(ClassBuilder<MyPathManager>& c) {
//       c.field("CheckPointManage", &MyPathManager::CheckPointManage)
//        .staticField("_instance", &MyPathManager::_instance)
//        .op("GoToNextCheckPoint", &MyPathManager::GoToNextCheckPoint);
//   }
//   registry.add<MyPathManager>("MyPathManager");
//
// How each field type reads from data is in platform/Fields.h.

#include "platform/Fields.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace furrow {

// What a button or a delayed call hands to an operation.
using OpArg = std::variant<std::monostate, std::string, int, Object*>;
enum class OpArgKind { None, Text, Integer, Object };

struct FieldInfo {
    std::string name;
    bool isStatic = false;
    bool holdsRefs = false; // bound in the second pass, once every object exists
    std::function<void(Component&, const nlohmann::json&, RefResolver&)> load;
    std::function<std::optional<ScalarValue>(const Component*)> read;
    std::function<std::vector<Object*>(const Component*)> objects;
    std::function<void(Component&, const RemapFn&)> remap;
};

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    bool isInstance(const Component& c) const { return std::type_index(typeid(c)) == type; }
};

namespace detail {
template <class A> constexpr OpArgKind argKind() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>)
        return OpArgKind::Text;
    else if constexpr (std::is_same_v<D, int>)
        return OpArgKind::Integer;
    else
        return OpArgKind::Object;
}
template <class A> decltype(auto) argValue(const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>)
        return std::get<std::string>(arg);
    else if constexpr (std::is_same_v<D, int>)
        return std::get<int>(arg);
    else if constexpr (std::is_same_v<D, Object*>)
        return std::get<Object*>(arg);
    else
        return *std::get<Object*>(arg); // Object&
}
} // namespace detail

template <class C> class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // Members of a base class of C bind too (classes that share fields).
    template <class F, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& field(std::string name, F B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.holdsRefs = FieldTraits<F>::refs;
        f.load = [member](Component& c, const nlohmann::json& j, RefResolver& refs) {
            FieldTraits<F>::load(static_cast<C&>(c).*member, j, refs);
        };
        f.read = [member](const Component* c) {
            return FieldTraits<F>::read(static_cast<const C*>(c)->*member);
        };
        if constexpr (FieldTraits<F>::refs) {
            f.objects = [member](const Component* c) {
                std::vector<Object*> out;
                FieldTraits<F>::objects(static_cast<const C*>(c)->*member, out);
                return out;
            };
            f.remap = [member](Component& c, const RemapFn& fn) {
                FieldTraits<F>::remap(static_cast<C&>(c).*member, fn);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Statics are readable by scripts but never set from scene data.
    template <class F> ClassBuilder& staticField(std::string name, F* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.isStatic = true;
        f.read = [variable](const Component*) { return FieldTraits<F>::read(*variable); };
        if constexpr (FieldTraits<F>::refs) {
            f.objects = [variable](const Component*) {
                std::vector<Object*> out;
                FieldTraits<F>::objects(*variable, out);
                return out;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& op(std::string name, R (B::*method)()) {
        info_.ops.push_back(
            OpInfo{std::move(name), OpArgKind::None,
                   [method](Component& c, const OpArg&) { (static_cast<C&>(c).*method)(); }});
        return *this;
    }
    template <class R, class A, class B>
    requires std::is_base_of_v<B, C> ClassBuilder& op(std::string name, R (B::*method)(A)) {
        info_.ops.push_back(
            OpInfo{std::move(name), detail::argKind<A>(), [method](Component& c, const OpArg& arg) {
                       (static_cast<C&>(c).*method)(detail::argValue<A>(arg));
                   }});
        return *this;
    }

  private:
    ClassInfo& info_;
};

class Registry {
  public:
    static Registry& global();

    // Registers C under its data name; calls C::describe when C has one.
    template <class C> void add(std::string name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(C);
        info->create = [] { return std::make_unique<C>(); };
        info->clone = [](const Component& c) {
            return std::make_unique<C>(static_cast<const C&>(c));
        };
        detail::noteFrameHooks<C>();
        ClassBuilder<C> builder(*info);
        if constexpr (requires { C::describe(builder); }) C::describe(builder);
        insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    const ClassInfo* of(const Component& c) const { return find(typeid(c)); }

  private:
    void insert(std::unique_ptr<ClassInfo> info);

    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, const ClassInfo*> byType_;
};

// Calls an operation by name on a component; logs and returns false when the
// class has no such operation or the argument does not fit.
bool callOperation(Component& target, std::string_view operation, const OpArg& arg = {});

} // namespace furrow
