// The harness of the managed test: registers the callbacks as a .NET caller does, runs every
// method of Roads marked [Road], and exits non-zero when a check failed.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

[AttributeUsage(AttributeTargets.Method)]
sealed class RoadAttribute : Attribute {}

static partial class Native {
  public const string Lib = "TamrelNetWrapper";

  public delegate void ExceptionDelegate(string message);
  public delegate void ExceptionArgumentDelegate(string message, string paramName);
  public delegate string StringDelegate(string text);

  [DllImport(Lib)] public static extern void SWIGRegisterExceptionCallbacks_Tamrel(
      ExceptionDelegate application, ExceptionDelegate arithmetic, ExceptionDelegate divideByZero,
      ExceptionDelegate indexOutOfRange, ExceptionDelegate invalidCast, ExceptionDelegate invalidOperation,
      ExceptionDelegate io, ExceptionDelegate nullReference, ExceptionDelegate outOfMemory,
      ExceptionDelegate overflow, ExceptionDelegate system);
  [DllImport(Lib)] public static extern void SWIGRegisterExceptionArgumentCallbacks_Tamrel(
      ExceptionArgumentDelegate argument, ExceptionArgumentDelegate argumentNull,
      ExceptionArgumentDelegate argumentOutOfRange);
  [DllImport(Lib)] public static extern void SWIGRegisterStringCallback_Tamrel(StringDelegate callback);
}

// The codes of the general table and of the argument table.
enum Code { Application, Arithmetic, DivideByZero, IndexOutOfRange, InvalidCast, InvalidOperation,
            InputOutput, NullReference, OutOfMemory, Overflow, System }
enum ArgCode { Argument, ArgumentNull, ArgumentOutOfRange }

sealed class Report {
  public bool Argument; public int Code; public string Message; public string ParamName;
  public override string ToString() {
    return (Argument ? "argument " + (ArgCode)Code : "general " + (Code)Code) + " \"" + Message + "\"";
  }
}

static class Check {
  public static readonly List<Report> Reports = new List<Report>();
  public static int Failures;
  static string road = "";

  // Kept alive for the process: the bindings hold the function pointers.
  static readonly List<Delegate> alive = new List<Delegate>();

  public static void Register() {
    var general = new Native.ExceptionDelegate[11];
    for (int i = 0; i < 11; i++) {
      int code = i;
      general[i] = m => Reports.Add(new Report { Argument = false, Code = code, Message = m });
    }
    var argument = new Native.ExceptionArgumentDelegate[3];
    for (int i = 0; i < 3; i++) {
      int code = i;
      argument[i] = (m, p) => Reports.Add(new Report { Argument = true, Code = code, Message = m, ParamName = p });
    }
    Native.StringDelegate strings = s => s;
    alive.AddRange(general); alive.AddRange(argument); alive.Add(strings);
    Native.SWIGRegisterExceptionCallbacks_Tamrel(general[0], general[1], general[2], general[3], general[4],
        general[5], general[6], general[7], general[8], general[9], general[10]);
    Native.SWIGRegisterExceptionArgumentCallbacks_Tamrel(argument[0], argument[1], argument[2]);
    Native.SWIGRegisterStringCallback_Tamrel(strings);
  }

  static void Fail(string what) {
    Failures++;
    Console.Error.WriteLine("FAIL [" + road + "] " + what);
  }

  public static void Equal<T>(T expected, T actual, string what) {
    if (!EqualityComparer<T>.Default.Equals(expected, actual))
      Fail(what + ": expected " + expected + ", got " + actual);
  }
  public static void True(bool condition, string what) { if (!condition) Fail(what); }
  public static void NoReport() {
    if (Reports.Count != 0) Fail("unexpected reports: " + string.Join("; ", Reports));
    Reports.Clear();
  }
  static void One(bool argument, int code, string message) {
    if (Reports.Count != 1 || Reports[0].Argument != argument || Reports[0].Code != code ||
        Reports[0].Message != message || (argument && Reports[0].ParamName != null))
      Fail("expected one report " + new Report { Argument = argument, Code = code, Message = message } +
           ", got [" + string.Join("; ", Reports) + "]");
    Reports.Clear();
  }
  public static void Reported(Code code, string message) { One(false, (int)code, message); }
  public static void ReportedArgument(ArgCode code, string message) { One(true, (int)code, message); }

  public static int Run() {
    Register();
    var roads = typeof(Roads).GetMethods(BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public)
        .Where(m => m.GetCustomAttributes(typeof(RoadAttribute), false).Length > 0)
        .OrderBy(m => m.Name);
    foreach (var m in roads) {
      road = m.Name;
      Reports.Clear();
      try {
        m.Invoke(null, null);
      } catch (TargetInvocationException e) {
        Fail("threw " + e.InnerException);
      }
      NoReport();
      Console.WriteLine((Failures == 0 ? "ok   " : "seen ") + road);
    }
    Console.WriteLine(Failures == 0 ? "managed test passed" : Failures + " checks failed");
    return Failures == 0 ? 0 : 1;
  }
}

static partial class Roads {}

static class Program {
  static int Main() { return Check.Run(); }
}
