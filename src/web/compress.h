// Compression of answers: gzip through zlib at its fastest level, for the
// clients that accept it. Brotli is not offered: at the level that packs as
// well as gzip it costs many times the page's own making (bench/web_compress.cpp).
#pragma once

#include <string>
#include <string_view>

namespace web {

// Whether an Accept-Encoding header (nullptr: none) accepts gzip: the token
// gzip (or x-gzip, or *) with no q=0.
bool accepts_gzip(const char* accept_encoding);

// Whether an answer of this type is worth compressing (text of any kind).
bool compressible(std::string_view content_type);

// The gzip stream of data at level 1. false when zlib could not make it
// (memory); out is then empty.
bool gzip_fast(std::string_view data, std::string& out);

} // namespace web
