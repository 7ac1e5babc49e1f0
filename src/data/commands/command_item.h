#pragma once
// Base of every command record. A concrete class derives from
// CommandRecord<Itself> (or CommandRecord<Itself, Base> for a class that
// extends another command), names itself in kTypeName and lists its fields,
// base fields first:
//
//     struct SysEveModel : CommandRecord<SysEveModel> {
//         static constexpr std::string_view kTypeName = "SysEveModel";
//         int operate = 0;
//         template <class V> void Fields(V& v) {
//             CommandItemModel::Fields(v);  // layer, type
//             v("operate", operate);
//         }
//     };
//
// The "type" key of a row is the class's name, never a stored string; the
// factory (command_factory.h) builds a row from it. CommandRecord supplies the
// virtual clone, the two codec hooks and equality from the field list.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/core/codec.h"
#include "data/core/fields.h"

class CommandItemModel {
public:
    virtual ~CommandItemModel() = default;

    // Nesting depth of the row in its flat list.
    int layer = 0;

    // The class name: the file's "type" and the interpreter's dispatch key.
    virtual std::string_view TypeName() const = 0;
    // The one-line list text, with the names of the loaded project
    // (defined with the texts, data/commands/list_text.cpp).
    virtual std::string Text() const;

    virtual std::unique_ptr<CommandItemModel> Clone() const = 0;
    virtual void WriteFields(JsonWriter& w) const = 0;
    virtual void ReadFields(JsonReader& r) = 0;
    // Runs after a read (padding of fixed-length lists and the like).
    virtual void AfterRead() {}
    // Same dynamic class and equal fields.
    virtual bool Equals(const CommandItemModel& other) const = 0;

    template <class V>
    void Fields(V& v) {
        v("layer", layer);
        v.Discriminator("type", TypeName());
    }

protected:
    CommandItemModel() = default;
    CommandItemModel(const CommandItemModel&) = default;
    CommandItemModel& operator=(const CommandItemModel&) = default;
};

using CommandPtr = DeepPtr<CommandItemModel>;
// A flat command list (a page's, a common event's, a route, a shop's goods).
using CommandVec = std::vector<CommandPtr>;

template <class D, class Base = CommandItemModel>
class CommandRecord : public Base {
public:
    std::string_view TypeName() const override { return D::kTypeName; }
    std::unique_ptr<CommandItemModel> Clone() const override {
        return std::make_unique<D>(static_cast<const D&>(*this));
    }
    void WriteFields(JsonWriter& w) const override { const_cast<D&>(static_cast<const D&>(*this)).Fields(w); }
    void ReadFields(JsonReader& r) override { static_cast<D&>(*this).Fields(r); }
    bool Equals(const CommandItemModel& other) const override {
        if (other.TypeName() != TypeName()) return false;
        JsonWriter w(Codec::Mapper);
        return w.Polymorphic(*this) == w.Polymorphic(other);
    }
};

inline bool operator==(const CommandItemModel& a, const CommandItemModel& b) { return a.Equals(b); }

// A new row of class T.
template <class T, class... Args>
CommandPtr MakeCommand(Args&&... args) {
    return CommandPtr(std::make_unique<T>(std::forward<Args>(args)...));
}

// The tree of one row (with its "type") in a codec.
inline Json CommandToTree(const CommandItemModel& c, Codec codec) {
    JsonWriter w(codec);
    return w.Polymorphic(c);
}
