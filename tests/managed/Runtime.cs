// Registration, version and logging, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_TAMREL_VERSION_get();
  [DllImport(Lib)] public static extern string CSharp_Tamrel_TAMREL_VERSION_STRING_get();
  [DllImport(Lib)] public static extern int CSharp_Tamrel_VersionInfo_major_get(IntPtr self);
  [DllImport(Lib)] public static extern int CSharp_Tamrel_VersionInfo_minor_get(IntPtr self);
  [DllImport(Lib)] public static extern int CSharp_Tamrel_VersionInfo_patch_get(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_Versioning_Version();
  [DllImport(Lib)] public static extern string CSharp_Tamrel_Versioning_VersionString();
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_VersionInfo(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(IntPtr version);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1();
  [DllImport(Lib)] public static extern void CSharp_Tamrel_Logger_Init(int level);
  [DllImport(Lib)] public static extern int CSharp_Tamrel_Logger_LogLevel();
}

static partial class Scenarios {
  [Scenario]
  static void Runtime() {
    IntPtr built = Native.CSharp_Tamrel_TAMREL_VERSION_get();
    Check.Equal(built, Native.CSharp_Tamrel_TAMREL_VERSION_get(), "the constant's address is stable");
    Check.Equal("1.16.1", string.Format("{0}.{1}.{2}", Native.CSharp_Tamrel_VersionInfo_major_get(built),
        Native.CSharp_Tamrel_VersionInfo_minor_get(built), Native.CSharp_Tamrel_VersionInfo_patch_get(built)),
        "TAMREL_VERSION");
    Check.Equal("1.16.1", Native.CSharp_Tamrel_TAMREL_VERSION_STRING_get(), "TAMREL_VERSION_STRING");
    Check.Equal("1.16.1", Native.CSharp_Tamrel_Versioning_VersionString(), "library version string");
    IntPtr library = Native.CSharp_Tamrel_Versioning_Version();
    Check.Equal(16, Native.CSharp_Tamrel_VersionInfo_minor_get(library), "library minor version");
    Check.Equal(1u, Native.CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(library), "compatible");
    Native.CSharp_Tamrel_delete_VersionInfo(library);
    Check.Equal(1u, Native.CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1(), "built-against compatible");
    Check.NoReport();

    int before = Native.CSharp_Tamrel_Logger_LogLevel();
    Native.CSharp_Tamrel_Logger_Init(1);
    Check.Equal(1, Native.CSharp_Tamrel_Logger_LogLevel(), "log level kept by the library");
    Native.CSharp_Tamrel_Logger_Init(before);

    Check.Equal(0u, Native.CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(IntPtr.Zero), "null version");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::VersionInfo const & is null");
    Native.CSharp_Tamrel_Logger_Init(99);
    Check.ReportedArgument(ArgCode.Argument, "invalid log level 99");
  }
}
