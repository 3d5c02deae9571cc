// Compression of answers for the clients that accept it: brotli at quality 4
// where the client takes it, else gzip through zlib at its fastest level. Both
// cost a fraction of a page's making (bench/web_compress.cpp: a result page of
// 500 hits, 70 KB, made in 30 ms with its search, packs in 0.3 ms either way);
// brotli's default quality, 11, would cost three times the making.
#pragma once

#include <string>
#include <string_view>

namespace web {

enum class Coding { Identity, Gzip, Brotli };

// The coding an Accept-Encoding header (nullptr: none) lets us use: br, else
// gzip (or x-gzip, or *), each only without q=0.
Coding accepted_coding(const char* accept_encoding);
// Its name in Content-Encoding ("" for Identity).
const char* coding_name(Coding coding);

// Whether an answer of this type is worth compressing (text of any kind).
bool compressible(std::string_view content_type);

// data in the coding (not Identity). false when it could not be made (memory);
// out is then empty.
bool compress(Coding coding, std::string_view data, std::string& out);

} // namespace web
