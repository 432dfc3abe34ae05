' A card sale through an ABG-compatible client that watches an exchange folder.
'   cscript //nologo sale.vbs <exchange folder> <archive folder>
' On 64-bit Windows use the 32-bit cscript, in %windir%\SysWOW64.
Option Explicit

Const OperationPayment = 0
Const ProtocolABG = 0

Dim driver, usualDevice, result, i
Set driver = CreateObject("AddIn.Remitra")

' A till sets its device up once. This example adds one of its own and removes it at the end.
usualDevice = driver.CurrentDeviceNumber
If driver.AddDevice() <> 0 Then
    WScript.Echo driver.ResultDescription
    WScript.Quit 1
End If

result = Sell(123.45, ";4000001234567899=30121010000000000?")

WScript.Echo "ResultCode:        " & result
WScript.Echo "ResultDescription: " & driver.ResultDescription
If result = 0 Then
    WScript.Echo "CardNumber:        " & driver.CardNumber
    WScript.Echo "AuthCode:          " & driver.AuthCode
End If

' A declined sale may have a slip too. A form feed tells the printer to cut the paper.
WScript.Echo ""
For i = 0 To driver.TextCount - 1
    driver.TextIndex = i
    WScript.Echo Replace(driver.Text, Chr(12), "- - - - - - - - 8< - - - - - - -")
Next

driver.DeleteDevice
driver.CurrentDeviceNumber = usualDevice
Set driver = Nothing
If result <> 0 Then WScript.Quit 1

' A refused value raises no error: ResultCode tells, until the next write replaces it.
Function Sell(amount, tracks)
    driver.Protocol = ProtocolABG
    If driver.ResultCode = 0 Then driver.PathAC = WScript.Arguments(0)
    If driver.ResultCode = 0 Then driver.PathDB = WScript.Arguments(1)
    If driver.ResultCode = 0 Then driver.ResponseTimeout = 60
    If driver.ResultCode = 0 Then driver.EnablePINIdentif = False
    If driver.ResultCode = 0 Then driver.CharLineLength = 32

    If driver.ResultCode = 0 Then driver.OperationType = OperationPayment
    If driver.ResultCode = 0 Then driver.Sum = amount
    If driver.ResultCode = 0 Then driver.PrepareOnLineAuthorization
    If driver.ResultCode = 0 Then driver.DataTracks = tracks
    If driver.ResultCode = 0 Then driver.OnLineAuthorization
    Sell = driver.ResultCode
End Function
