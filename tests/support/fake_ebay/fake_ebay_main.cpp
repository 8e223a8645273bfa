// fake-ebay-server PORT SCENARIO_DIR: the fake eBay API on 127.0.0.1, for
// trying the program's imports by hand. Port 0 picks a free port.
#include "support/fake_ebay/fake_ebay_server.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fake-ebay-server PORT SCENARIO_DIR\n";
        return 2;
    }
    try {
        const int port = std::stoi(argv[1]);
        gavelry::fake_ebay::FakeEbayServer server(gavelry::fake_ebay::load_scenario(argv[2]), port);
        std::cout << "fake eBay listening on " << server.endpoint() << "\n"
                  << "sign-in pages on " << server.web_host() << " (signin_host, sandbox_signin_host, ReturnPageHost)"
                  << std::endl;
        server.wait();
    } catch (const std::exception& e) {
        std::cerr << "fake-ebay-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
