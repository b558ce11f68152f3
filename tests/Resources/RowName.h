#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A test name from a row's file name: the extension dropped, anything but
// letters and digits made '_'.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.file;
    name = name.substr(0, name.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
