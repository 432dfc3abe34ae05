// The result codes that the driver's own code names. The answer tables of the protocols give theirs as numbers;
// untErrors.cpp has the texts of them all.
#pragma once

inline constexpr int kResultOk = 0;

// The driver and its devices
inline constexpr int kResultNoLink = -1;
inline constexpr int kResultInterrupted = -5;
inline constexpr int kResultBadValue = -6;
inline constexpr int kResultCannotAddDevice = -7;
inline constexpr int kResultCannotDeleteDevice = -8;
inline constexpr int kResultNoDevice = -9;
inline constexpr int kResultWrongSequence = -10;
inline constexpr int kResultNotSupported = -12;
inline constexpr int kResultModuleFailed = -13;
inline constexpr int kResultBadDeviceData = -15;
inline constexpr int kResultUnknownError = -199;

// A value that a property or setting does not take
inline constexpr int kResultBadProtocol = -1000;
inline constexpr int kResultBadPathDB = -1001;
inline constexpr int kResultBadPathAC = -1002;
inline constexpr int kResultBadCardExpDate = -1003;
inline constexpr int kResultBadTerminalNumber = -1004;
inline constexpr int kResultBadTransType = -1006;
inline constexpr int kResultBadTrack2 = -1007;
inline constexpr int kResultBadTransDate = -1009;
inline constexpr int kResultBadTransTime = -1010;
inline constexpr int kResultSamePaths = -1011;
inline constexpr int kResultBadReferenceNumber = -1012;
inline constexpr int kResultBadCardNumber = -1013;
inline constexpr int kResultBadResponseTimeout = -1014;
inline constexpr int kResultBadCharLineLength = -1016;
inline constexpr int kResultBadTextIndex = -1017;
inline constexpr int kResultBadReportType = -1018;
inline constexpr int kResultBadSum = -1019;
inline constexpr int kResultBadOperationType = -1020;
inline constexpr int kResultBadECRSessionNumber = -1021;
inline constexpr int kResultBadECRReceiptNumber = -1022;
inline constexpr int kResultBadResponseCode = -1023;
inline constexpr int kResultBadDialogFontName = -1024;  // These two have no text, so hosts get kResultUnknownError.
inline constexpr int kResultBadDialogFontSize = -1025;
inline constexpr int kResultBadDataTracksFormat = -1027;
inline constexpr int kResultBadCurrency = -1031;
inline constexpr int kResultBadSettings = -1032;
inline constexpr int kResultBadAccount = -1033;
inline constexpr int kResultBadBarcode = -1034;
inline constexpr int kResultBadDeviceName = -1035;
inline constexpr int kResultBadIntTerminalNumber = -1036;
inline constexpr int kResultBadBonusCard = -1037;
inline constexpr int kResultBadServicePayID = -1038;

// The exchange with the outside system, and the PIN pad
inline constexpr int kResultFileError = -2000;
inline constexpr int kResultLibraryError = -2001;
inline constexpr int kResultLeftoverFiles = -2002;
inline constexpr int kResultTimeout = -2003;
inline constexpr int kResultTimeoutAfterRequest = -2004;
inline constexpr int kResultNotPrepared = -2005;
inline constexpr int kResultNoAuthorizationMethod = -2006;
inline constexpr int kResultServerLinkError = -2007;
inline constexpr int kResultNoPINPad = -2008;
inline constexpr int kResultPINNotEntered = -2009;

// This code and all below it are answers of the outside system.
inline constexpr int kResultOutsideError = -10000;
inline constexpr int kResultBadAnswer = -10007;
inline constexpr int kResultBankUnreachable = -10008;
inline constexpr int kResultCardNotServed = -10010;
inline constexpr int kResultCardBlocked = -10011;
inline constexpr int kResultInsufficientFunds = -10012;
inline constexpr int kResultCardWithdrawn = -10047;
inline constexpr int kResultTerminalError = -10048;
