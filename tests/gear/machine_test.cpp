// The network card text: the first interface (by name) that is not the loopback
// and has an address other than zero.
#include <gtest/gtest.h>

#include "libs/gear/machine.h"
#include "support/testutil.h"

namespace {

TEST(Machine, NetCardTextIsTheFirstRealInterfacesAddress) {
    qtest::TempDir net;
    net.write("lo/address", "00:00:00:00:00:00\n");
    net.write("dummy0/address", "00:00:00:00:00:00\n");
    net.write("eth1/address", "0a:1b:2c:3d:4e:5f\n");
    net.write("eth0/address", "52:54:00:12:34:56\n");
    net.write("wlan0/address", "aa:bb:cc:dd:ee:ff\n");
    EXPECT_EQ(gear::GetNetCardStr(net.str()), "525400123456");

    qtest::TempDir none;
    none.write("lo/address", "00:00:00:00:00:00\n");
    none.write("tun0/address", "\n");  // no hardware address
    EXPECT_EQ(gear::GetNetCardStr(none.str()), "");
    EXPECT_EQ(gear::ClassXP(0, 1), 1);
}

}  // namespace
