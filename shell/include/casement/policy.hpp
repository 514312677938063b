#pragma once
// The access-control policy. (Being filled in with the catalogue, grant tables and decision.)

namespace casement {

struct GrantEntry {};

struct Policy {};

}  // namespace casement
