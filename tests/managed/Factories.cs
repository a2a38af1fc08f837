// URIs and the access factories, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_Uri__SWIG_0(string text);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_Uri_Scheme(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_Uri_UserInfo(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_Uri_Host(IntPtr self);
  [DllImport(Lib)] public static extern ushort CSharp_Tamrel_Uri_Port(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_Uri_PathAndQuery(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_Uri_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_Uri(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1();

  // The stream operations this scenario uses, under a name of its own.
  public static class FactoriesScenario {
    [DllImport(Lib)] public static extern uint CSharp_Tamrel_StreamAccess_Write(IntPtr self, uint size, byte[] buffer);
    [DllImport(Lib)] public static extern uint CSharp_Tamrel_StreamAccess_Read(IntPtr self, uint size, [Out] byte[] buffer);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_StreamAccess_Seek(IntPtr self, long offset, int origin);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_StreamAccess(IntPtr self);
  }
}

static partial class Scenarios {
  [Scenario]
  static void Factories() {
    IntPtr uri = Native.CSharp_Tamrel_new_Uri__SWIG_0("http://reader@example.org:8080/data?id=7");
    Check.Equal("http", Native.CSharp_Tamrel_Uri_Scheme(uri), "scheme");
    Check.Equal("reader", Native.CSharp_Tamrel_Uri_UserInfo(uri), "user info");
    Check.Equal("example.org", Native.CSharp_Tamrel_Uri_Host(uri), "host");
    Check.Equal((ushort)8080, Native.CSharp_Tamrel_Uri_Port(uri), "port");
    Check.Equal("/data?id=7", Native.CSharp_Tamrel_Uri_PathAndQuery(uri), "path and query");
    Check.Equal("http://reader@example.org:8080/data?id=7", Native.CSharp_Tamrel_Uri_ToString(uri), "recomposed");
    Check.NoReport();

    // A memory stream: written, rewound, read back.
    IntPtr stream = Native.CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1();
    Check.True(stream != IntPtr.Zero, "memory stream");
    byte[] written = { 7, 0, 255, 13, 10 };
    Check.Equal(5u, Native.FactoriesScenario.CSharp_Tamrel_StreamAccess_Write(stream, 5, written), "bytes written");
    Native.FactoriesScenario.CSharp_Tamrel_StreamAccess_Seek(stream, 0, 0);
    byte[] read = new byte[8];
    Check.Equal(5u, Native.FactoriesScenario.CSharp_Tamrel_StreamAccess_Read(stream, 8, read), "bytes read");
    Check.Equal("7,0,255,13,10,0,0,0", string.Join(",", read), "bytes back");
    Check.NoReport();

    // Malformed text: the constructor refuses it with its reason.
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_new_Uri__SWIG_0("http://host:99999/"), "malformed URI");
    Check.ReportedArgument(ArgCode.Argument, "malformed URI 'http://host:99999/': bad port");

    Native.FactoriesScenario.CSharp_Tamrel_delete_StreamAccess(stream);
    Native.CSharp_Tamrel_delete_Uri(uri);
    Check.NoReport();
  }
}
