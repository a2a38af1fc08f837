// A short managed caller: registers the callbacks, then walks what the binding offers.
using System;
using System.Runtime.InteropServices;

static class Example {
  const string Lib = "TamrelNetWrapper";
  delegate void ExceptionDelegate(string message);
  delegate void ArgumentDelegate(string message, string paramName);
  delegate string StringDelegate(string text);

  [DllImport(Lib)] static extern void SWIGRegisterExceptionCallbacks_Tamrel(ExceptionDelegate a0,
      ExceptionDelegate a1, ExceptionDelegate a2, ExceptionDelegate a3, ExceptionDelegate a4, ExceptionDelegate a5,
      ExceptionDelegate a6, ExceptionDelegate a7, ExceptionDelegate a8, ExceptionDelegate a9, ExceptionDelegate a10);
  [DllImport(Lib)] static extern void SWIGRegisterExceptionArgumentCallbacks_Tamrel(ArgumentDelegate a0,
      ArgumentDelegate a1, ArgumentDelegate a2);
  [DllImport(Lib)] static extern void SWIGRegisterStringCallback_Tamrel(StringDelegate callback);
  [DllImport(Lib)] static extern string CSharp_Tamrel_Versioning_VersionString();
  [DllImport(Lib)] static extern uint CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1();
  [DllImport(Lib)] static extern int CSharp_Tamrel_Logger_LogLevel();
  [DllImport(Lib)] static extern uint CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(IntPtr version);

  // Kept alive for the process: the binding holds their function pointers.
  static ExceptionDelegate onError = m => Console.WriteLine("  error reported: " + m);
  static ArgumentDelegate onArgument = (m, p) => Console.WriteLine("  argument error reported: " + m);
  static StringDelegate onString = s => s;

  static int Main() {
    SWIGRegisterExceptionCallbacks_Tamrel(onError, onError, onError, onError, onError, onError, onError,
                                          onError, onError, onError, onError);
    SWIGRegisterExceptionArgumentCallbacks_Tamrel(onArgument, onArgument, onArgument);
    SWIGRegisterStringCallback_Tamrel(onString);

    Console.WriteLine("library version " + CSharp_Tamrel_Versioning_VersionString());
    Console.WriteLine("compatible with the binding: " + (CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1() != 0));
    Console.WriteLine("log level " + CSharp_Tamrel_Logger_LogLevel());
    Console.WriteLine("checking a null version:");
    CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(IntPtr.Zero);
    return 0;
  }
}
