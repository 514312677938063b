#pragma once
// The embedded asset bundle. (Being filled in with the file map and its operations.)

namespace casement {

class AssetBundle {};

}  // namespace casement
