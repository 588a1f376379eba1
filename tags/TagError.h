#pragma once

#include <stdexcept>
#include <string>

/// A key tag that cannot be read or written; what() is a one-line reason without the path.
class TagError : public std::runtime_error
{
public:
    explicit TagError(const std::string& sReason);
};
