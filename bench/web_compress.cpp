// What compressing a result page costs beside making it: the page of a search
// (its first 500 hits) made by the web page's own code, then gzip at zlib's
// level 1 and brotli at qualities 0 to 5 and 11, each the median of ROUNDS.
// A compression is worth offering when it stays within 3 x the page's making.
//
//   kveltaro-web-compress FOLDER QUERY    (QUERY as after /soeg?, encoded)
#include <brotli/encode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "web/admission.h"
#include "web/compress.h"
#include "web/search_page.h"

namespace {

double median_ms(int rounds, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !set_index_folder(argv[1])) {
        std::fprintf(stderr, "usage: kveltaro-web-compress FOLDER QUERY\n");
        return 2;
    }
    const int rounds = std::getenv("ROUNDS") != nullptr ? std::atoi(std::getenv("ROUNDS")) : 30;
    web::Settings settings;
    web::Admission admission(1, 0, settings.time_limit);
    std::string page;
    const double make = median_ms(rounds, [&] {
        page = web::search_reply(argv[2], web::ResultForm::Page, admission, settings).body;
    });
    std::printf("page %zu bytes, made in %.3f ms\n", page.size(), make);
    std::string packed;
    const double gzip = median_ms(rounds, [&] { web::compress(web::Coding::Gzip, page, packed); });
    std::printf("gzip 1: %zu bytes, %.3f ms (%.1f x the making)\n", packed.size(), gzip,
                gzip / make);
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(page.size()));
    for (int quality : {0, 1, 2, 3, 4, 5, 11}) {
        std::size_t size = 0;
        const double ms = median_ms(rounds, [&] {
            size = out.size();
            BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, page.size(),
                                  reinterpret_cast<const std::uint8_t*>(page.data()), &size,
                                  out.data());
        });
        std::printf("brotli %d: %zu bytes, %.3f ms (%.1f x the making)\n", quality, size, ms,
                    ms / make);
    }
    return 0;
}
