// Small helpers the shell's handlers share.
#pragma once

#include <cstdlib>
#include <string>

#include <QString>

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// The writers that skip in snapshot mode look only at whether the variable
// is there, with any value, even empty.
inline bool snapshot_variable_present() { return std::getenv("KAVRO_SNAPSHOT") != nullptr; }
