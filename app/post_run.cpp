// Built alone as the module tundo-submit.so, the one part of the game that links cpp-httplib.
#include "app/post_run.h"

#include <httplib.h>

extern "C" PostRun tundo_post_run;

void tundo_post_run(const std::string& origin, const std::string& path, const std::string& body,
                    HallAnswer& answer) {
    httplib::Client hall(origin);
    hall.set_connection_timeout(10);
    hall.set_read_timeout(60);
    hall.set_write_timeout(60);
    hall.enable_server_certificate_verification(true);
    const httplib::Result sent = hall.Post(path, body, "text/plain");
    if (!sent) {
        answer.failure = httplib::to_string(sent.error());
        return;
    }
    answer.status = sent->status;
    answer.body = sent->body;
}
