#pragma once
// Flat command lists written as shapes, one letter per row followed by its
// depth: "D0 A1 E0 A1 J0 A0". Data only (no window, toolkit or shell), for
// the tests of every layer that read or edit command lists.
//
//   D branch      O choice     E separator (else, choice row)   J end row
//   A add row     M move       S move step   U jump step
//   H shop        G goods row  T text        V variable
//
// A letter outside the table is a mistake in the test: it throws.
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/commands/commands.h"

namespace qtest {

inline const std::map<char, std::string_view>& CommandLetters() {
    static const std::map<char, std::string_view> letters = {
        {'D', DecideModel::kTypeName},   {'O', OptionModel::kTypeName},   {'E', ElseModel::kTypeName},
        {'J', JudgeEndModel::kTypeName}, {'A', AddModel::kTypeName},      {'M', MoveModel::kTypeName},
        {'S', MoveItemModel::kTypeName}, {'U', JumpItemModel::kTypeName}, {'H', ShopModel::kTypeName},
        {'G', ShopItemModel::kTypeName}, {'T', DialogModel::kTypeName},   {'V', VariableModel::kTypeName},
    };
    return letters;
}

inline CommandPtr CommandRow(char letter, int depth) {
    CommandPtr row;
    switch (letter) {
        case 'D': row = MakeCommand<DecideModel>(); break;
        case 'O': row = MakeCommand<OptionModel>(); break;
        case 'E': row = MakeCommand<ElseModel>(); break;
        case 'J': row = MakeCommand<JudgeEndModel>(); break;
        case 'A': row = MakeCommand<AddModel>(); break;
        case 'M': row = MakeCommand<MoveModel>(); break;
        case 'S': row = MakeCommand<MoveItemModel>(); break;
        case 'U': row = MakeCommand<JumpItemModel>(); break;
        case 'H': row = MakeCommand<ShopModel>(); break;
        case 'G': row = MakeCommand<ShopItemModel>(0, 0, -1); break;
        case 'T': row = MakeCommand<DialogModel>(); break;
        case 'V': row = MakeCommand<VariableModel>(); break;
        default: throw std::invalid_argument(std::string("no command row is written '") + letter + "'");
    }
    row->layer = depth;
    return row;
}

inline CommandVec Commands(std::string_view shape) {
    CommandVec out;
    std::istringstream in{std::string(shape)};
    std::string tok;
    while (in >> tok) {
        if (tok.size() < 2) throw std::invalid_argument("a row is a letter and a depth, not '" + tok + "'");
        out.push_back(CommandRow(tok[0], std::stoi(tok.substr(1))));
    }
    return out;
}

inline std::shared_ptr<CommandVec> SharedCommands(std::string_view shape) {
    return std::make_shared<CommandVec>(Commands(shape));
}

// The shape of a list; '?' for a row the table has no letter for.
inline std::string Shape(const CommandVec& list) {
    std::string s;
    for (const auto& row : list) {
        char letter = '?';
        for (const auto& [l, t] : CommandLetters())
            if (t == row->TypeName()) letter = l;
        if (!s.empty()) s += ' ';
        s += letter + std::to_string(row->layer);
    }
    return s;
}

// A row of a class with a `parm` list, at a depth.
template <class M>
CommandPtr ParmRow(int depth, std::vector<int> parm) {
    auto row = std::make_unique<M>();
    row->layer = depth;
    row->parm = std::move(parm);
    return CommandPtr(std::move(row));
}

}  // namespace qtest
