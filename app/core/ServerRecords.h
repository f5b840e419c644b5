#pragma once
// The server's side of the record codec: records as the relay server sends them, laid out so that
// the reply dispatcher removes exactly their bytes (the word and 0x01, each field followed by
// 0x01, the trailer 0xF4 0xF4 0xF4), and device frames as the devices answer. Used by the relay
// simulator and by tests.

#include <vector>

#include "app/core/ReplyParser.h"
#include "platform/rtl/System.h"

// A record whose layout is a fixed number of fields (every record but "sayacal", "enerjial" and
// "input"). Raises EConvertError when the count of fields is not the record's, or a field holds
// 0x01.
AnsiString BuildServerRecord(TServerRecord Record, const TReplyFields& Fields);
// "sayacal" with a readout text and no trailer: the client takes the whole rest of the chunk as
// readout, so each part of a readout travels in a chunk of its own.
AnsiString BuildReadoutRecord(const AnsiString& Readout);
// "enerjial" with a device frame text.
AnsiString BuildFrameRecord(const AnsiString& FrameText);
// "input" with the serial, seven values and the input state.
AnsiString BuildInputRecord(const AnsiString& Serial, const Integer (&Values)[7], Integer State);

// The frame text of a device answer: address, function, byte count, the data bytes and the two
// CRC-16/MODBUS bytes of the frame, each in decimal followed by "$". A byte 3 after the address
// travels as 199, 239.
AnsiString BuildFrameText(Byte Address, Byte Function, const std::vector<Byte>& Data);
// The four bytes of one register in frame order: integer registers little-endian 32-bit, the
// others the big-endian single of fb.
void EncodeRegister(int Register, double Value, Byte (&Bytes)[4]);
// A register frame of Count registers from First on, from Values[First .. First + Count - 1].
AnsiString BuildRegisterFrame(Byte Address, int First, int Count, const double (&Values)[256]);
// The waveform frame of a harmonic answer: 64 voltage samples then 64 current samples, each a
// signed byte (-128..127).
AnsiString BuildWaveformFrame(Byte Address, const std::vector<int>& Samples);
// The third field of "cihazenerji": one item per value ("$0" and eight digits, three of them
// decimals), item 43 carrying the device address. Values must lie in 0 .. 99999.999.
AnsiString BuildEnergyItems(Integer Address, const std::vector<double>& Values);
