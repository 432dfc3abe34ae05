// The line parameters of a serial port. Settings hold indexes into these tables, and forms show the captions.
#pragma once

#include <windows.h>

#include <array>

inline constexpr std::array<DWORD, 15> SerialBaudRates = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
inline constexpr std::array SerialBaudCaptions = {"110",   "300",   "600",    "1200",   "2400",
                                                  "4800",  "9600",  "14400",  "19200",  "38400",
                                                  "56000", "57600", "115200", "128000", "256000"};

inline constexpr std::array<BYTE, 5> SerialParities = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
inline constexpr std::array SerialParityCaptions = {"Нет", "Нечетность", "Четность", "Установлен", "Сброшен"};

inline constexpr std::array<BYTE, 3> SerialStopBits = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};
inline constexpr std::array SerialStopBitsCaptions = {"1 бит", "1.5 бит", "2 бит"};

inline constexpr std::array<BYTE, 5> SerialDataBits = {4, 5, 6, 7, 8};
inline constexpr std::array SerialDataBitsCaptions = {"4 бит", "5 бит", "6 бит", "7 бит", "8 бит"};

inline constexpr int kBaudIndex9600 = 6;
inline constexpr int kDataBitsIndex8 = 4;

enum class TFlowControl { fcNone, fcCTS };
inline constexpr std::array FlowControlCaptions = {"Нет", "RTS/CTS"};

// Port numbers from 1 to 32 stand for themselves, and those above this base for COM1 to COM256.
inline constexpr int kCommPortBase = 1000;

// The n of "COMn"; 0 for a number that names no port.
constexpr int CommPortIndex(int portNumber) {
    if (portNumber >= 1 && portNumber <= 32) return portNumber;
    return portNumber > kCommPortBase && portNumber <= kCommPortBase + 256 ? portNumber - kCommPortBase : 0;
}
