// The harness of the managed test: registers the callbacks as a .NET caller does, runs every
// method of Scenarios marked [Scenario], and exits non-zero when a check failed.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

[AttributeUsage(AttributeTargets.Method)]
sealed class ScenarioAttribute : Attribute {}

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

// The callbacks a caller registers with one binding: eleven general and three argument callbacks
// that record into a list, and a string callback. Whoever registers them keeps the object alive.
sealed class Callbacks {
  public readonly Native.ExceptionDelegate[] General = new Native.ExceptionDelegate[11];
  public readonly Native.ExceptionArgumentDelegate[] Argument = new Native.ExceptionArgumentDelegate[3];
  public readonly Native.StringDelegate String;

  public Callbacks(List<Report> into, Native.StringDelegate strings) {
    for (int i = 0; i < 11; i++) {
      int code = i;
      General[i] = m => into.Add(new Report { Argument = false, Code = code, Message = m });
    }
    for (int i = 0; i < 3; i++) {
      int code = i;
      Argument[i] = (m, p) => into.Add(new Report { Argument = true, Code = code, Message = m, ParamName = p });
    }
    String = strings;
  }
}

static class Check {
  public static readonly List<Report> Reports = new List<Report>();
  public static int Failures;
  static string scenario = "";

  // Kept alive for the process: the bindings hold the function pointers.
  static readonly List<Callbacks> alive = new List<Callbacks>();

  public static void Register() {
    var c = new Callbacks(Reports, s => s);
    alive.Add(c);
    Native.SWIGRegisterExceptionCallbacks_Tamrel(c.General[0], c.General[1], c.General[2], c.General[3],
        c.General[4], c.General[5], c.General[6], c.General[7], c.General[8], c.General[9], c.General[10]);
    Native.SWIGRegisterExceptionArgumentCallbacks_Tamrel(c.Argument[0], c.Argument[1], c.Argument[2]);
    Native.SWIGRegisterStringCallback_Tamrel(c.String);
  }

  static void Fail(string what) {
    Failures++;
    Console.Error.WriteLine("FAIL [" + scenario + "] " + what);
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
    var scenarios = typeof(Scenarios).GetMethods(BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public)
        .Where(m => m.GetCustomAttributes(typeof(ScenarioAttribute), false).Length > 0)
        .OrderBy(m => m.Name);
    foreach (var m in scenarios) {
      scenario = m.Name;
      Reports.Clear();
      try {
        m.Invoke(null, null);
      } catch (TargetInvocationException e) {
        Fail("threw " + e.InnerException);
      }
      NoReport();
      Console.WriteLine((Failures == 0 ? "ok   " : "seen ") + scenario);
    }
    Console.WriteLine(Failures == 0 ? "managed test passed" : Failures + " checks failed");
    return Failures == 0 ? 0 : 1;
  }
}

static partial class Scenarios {}

static class Program {
  static int Main() { return Check.Run(); }
}
