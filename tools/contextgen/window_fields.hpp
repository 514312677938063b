#pragma once

#include "doc_reader.hpp"

#include <casement/config.hpp>

#include <string>

namespace contextgen {

// One window entry of the record, read from its object in the document.
casement::WindowConfig read_window(DocReader reader);

// An expression of the generated source that rebuilds the same entry.
std::string window_expression(const casement::WindowConfig& window);

}  // namespace contextgen
