// Small helpers the shell's handlers share.
#pragma once

#include <string>

#include <QString>

inline QString q(const std::string& s) { return QString::fromStdString(s); }
