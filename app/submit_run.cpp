/*
 * Sends a recorded game to a hall over HTTP and prints where its page is. submit_run checks the
 * address and the file before it loads the sending module, so a mistake in either costs no
 * connection. The module's function fills in a HallAnswer, whose status decides between no answer,
 * a refusal and success, and member picks the words to print out of the body.
 */
#include "app/submit_run.h"

#include "app/post_run.h"
#include "hosts/modules.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

// Longer than any hall takes (4 MiB by default): the hall says so in its own words.
constexpr std::streamsize longest_sent = 64 << 20;

// A member of the hall's answer, a flat JSON object of the hall's own making.
std::string member(const std::string& answer, const std::string& name) {
    // Looks for a quoted value first, in which an escaped quote does not end the text, then for a
    // bare number, true or false. A member that is absent gives an empty string. `name` goes into
    // the pattern as it is, so it must be a plain word.
    std::smatch found;
    const std::regex text("\"" + name + "\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    if (std::regex_search(answer, found, text)) return found[1];
    const std::regex number("\"" + name + "\":([0-9]+|true|false)");
    return std::regex_search(answer, found, number) ? found[1].str() : "";
}

} // namespace

int submit_run(const std::string& path, const std::string& hall_url) {
    // Group 1 is the scheme and host, group 2 the path if there is one. A user name, a query or a
    // fragment makes the address fail to match.
    static const std::regex url_form(R"((https?://[^/?#@]+)(/[^?#]*)?)");
    std::smatch url;
    if (!std::regex_match(hall_url, url, url_form)) {
        std::fprintf(stderr,
                     "tundo: --hall takes the hall's address, http://HOST:PORT/ or "
                     "https://HOST/PATH, not '%s'\n",
                     hall_url.c_str());
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    std::string recording;
    if (in) {
        recording.assign(std::istreambuf_iterator<char>(in), {});
        // A file of exactly 64 MiB still passes.
        if (std::streamsize(recording.size()) > longest_sent) {
            std::fprintf(stderr, "tundo: %s is longer than any recording a hall takes\n",
                         path.c_str());
            return 1;
        }
    }
    if (!in.eof() && !in) {
        std::fprintf(stderr, "tundo: cannot read the recording %s\n", path.c_str());
        return 1;
    }
    std::string prefix = url[2];
    while (prefix.ends_with('/')) prefix.pop_back();
    const std::string site = url[1].str() + prefix;
    std::string error;
    PostRun* const post = module_function<PostRun>(submit_module, post_run_entry, error);
    if (!post) {
        std::fprintf(stderr, "tundo: cannot send a run: %s\n", error.c_str());
        return 1;
    }
    HallAnswer sent;
    post(url[1], prefix + "/api/runs", recording, sent);
    // Status 0 stands for no answer at all, so the reason comes from `failure`, not from the body.
    if (sent.status == 0) {
        std::fprintf(stderr, "tundo: cannot reach the hall at %s: %s\n", hall_url.c_str(),
                     sent.failure.c_str());
        return 1;
    }
    const std::string& answer = sent.body;
    // Anything but 200 and 202 counts as a refusal, other 2xx codes included.
    if (sent.status != 200 && sent.status != 202) {
        const std::string reason = member(answer, "error");
        std::fprintf(stderr, "tundo: the hall refused the recording (%d): %s\n", sent.status,
                     reason.empty() ? "no reason given" : reason.c_str());
        return 1;
    }
    // The page in the answer is joined to the site, which keeps the path prefix but has no closing
    // slash.
    std::printf("%s: run %s, %s\n%s%s\n", path.c_str(), member(answer, "id").c_str(),
                member(answer, "known") == "true" ? "sent before" : "to be verified", site.c_str(),
                member(answer, "page").c_str());
    return 0;
}
