/*
 * Defines TagError's constructor, which passes the reason to std::runtime_error.
 */
#include "TagError.h"

TagError::TagError(const std::string& sReason) : std::runtime_error(sReason) {}
