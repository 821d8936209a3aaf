// Small helpers for the queue's tests: a quiet child process and the lock
// line this process writes.
#pragma once

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/process.h"

inline process::Child start(const std::string& program, std::vector<std::string> args) {
  process::Command cmd(program, std::move(args));
  cmd.in = cmd.out = cmd.err = process::Stdio::Null;
  auto c = process::Child::spawn(cmd);
  if (!c) throw std::runtime_error("cannot start " + program);
  return std::move(*c);
}

inline std::string own_lock() { return fmt::format("{{\"pid\":{},\"app\":\"kavro-app\"}}\n", ::getpid()); }
