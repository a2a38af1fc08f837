// The text the library itself gives for a failing call: what the binding must hand on unchanged.
#pragma once

#include <exception>
#include <string>

#include <gtest/gtest.h>

namespace caller {

// Runs a call into the library and returns the what() of the exception it throws; a test
// failure, and an empty text, when it throws nothing.
template <class Call>
std::string library_what(Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  ADD_FAILURE() << "the library call threw nothing";
  return {};
}

}  // namespace caller
