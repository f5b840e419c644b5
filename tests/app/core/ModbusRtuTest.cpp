/*
 * Checks Modbus RTU framing against fixed bytes: the CRC, read and write requests and the text
 * form of an accumulated reply.
 */
#include <gtest/gtest.h>

#include "app/core/ModbusRtu.h"

namespace {

std::string Hex(const std::string& Bytes) {
  std::string Out;
  char Buf[4];
  for (unsigned char B : Bytes) {
    std::snprintf(Buf, sizeof Buf, "%s%02X", Out.empty() ? "" : " ", B);
    Out += Buf;
  }
  return Out;
}

TEST(ModbusRtu, CrcCheckValue) {
  EXPECT_EQ(ModbusCrc("123456789"), 0x4B37);
  EXPECT_EQ(ModbusCrc(""), 0xFFFF);
}

TEST(ModbusRtu, Requests) {
  const Integer Ff[4] = {255, 255, 255, 255};
  EXPECT_EQ(Hex(BuildModbusReadRequest(1, 0, 70)), "01 03 00 00 00 46 C4 38");
  EXPECT_EQ(Hex(BuildModbusWriteRequest(100, Ff)), "01 06 00 64 FF FF FF FF 97 9B");
  const std::string Wide = BuildModbusReadRequest(257, 300, 256 + 70);
  // 257 is 0x101, 300 is 0x12C and 326 is 0x146, which leaves 01, 2C and 46.
  EXPECT_EQ(Hex(Wide.substr(0, 6)), "01 03 00 2C 00 46"); // low 8 bits of each
  EXPECT_EQ(ModbusCrc(Wide), 0); // a frame with its CRC appended checks to zero
}

TEST(ModbusRtu, ReplyAccumulation) {
  TModbusReplyAccumulator A;
  EXPECT_FALSE(A.Pending());
  A.Append("\x01");
  A.Append("\x03");
  // The length is given because the zero byte would end the literal early.
  A.Append(std::string("\x08\x00\xFF", 3));
  EXPECT_EQ(A.ReceiveText(), "1$3$8$0$255$");
  EXPECT_TRUE(A.Pending());
  A.Clear();
  EXPECT_EQ(A.ReceiveText(), "");
  EXPECT_TRUE(A.Append(std::string(TModbusReplyAccumulator::MaxBytes - 1, '\x07')));
  // One byte still fits and the second does not: Append reports false and the count stops at
  // MaxBytes.
  EXPECT_FALSE(A.Append("\x07\x07"));
  EXPECT_EQ(A.ByteCount(), TModbusReplyAccumulator::MaxBytes);
}

} // namespace
