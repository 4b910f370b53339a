#pragma once

#include "Sys/KSysScriptValue.h"

#include <cstdio>
#include <string>

namespace ScriptTest
{

// A value tree in one line: name=value, children of tables in braces, separated by ", ".
// Integers as decimals, reals with a trailing f, strings quoted, blobs as hex in brackets.
inline std::string Describe(const Karvo::KSysScriptValue& value);

inline std::string DescribeChildren(const Karvo::KSysScriptValue& table)
{
    std::string text;
    for (int index = 0; index < table.GetChildCount(); ++index)
    {
        if (index > 0)
            text += ", ";
        const Karvo::KSysScriptValue& child = *table.GetChild(index);
        if (child.GetName().GetLength() > 0)
            text += std::string(child.GetName().GetText()) + "=";
        text += Describe(child);
    }
    return text;
}

inline std::string Describe(const Karvo::KSysScriptValue& value)
{
    char number[64];
    switch (value.GetKind())
    {
    case Karvo::KSysScriptValue::Integer:
        return std::to_string(value.GetInt());
    case Karvo::KSysScriptValue::Real:
        std::snprintf(number, sizeof(number), "%gf", static_cast<double>(value.GetReal()));
        return number;
    case Karvo::KSysScriptValue::String:
        return "\"" + std::string(value.GetString().GetText()) + "\"";
    case Karvo::KSysScriptValue::Blob:
    {
        std::string text = "[";
        for (int index = 0; index < value.GetBlobLength(); ++index)
        {
            std::snprintf(number, sizeof(number), "%02X", value.GetBlobData()[index]);
            text += number;
        }
        return text + "]";
    }
    default:
        return "{" + DescribeChildren(value) + "}";
    }
}

} // namespace ScriptTest
