// Variant values and the metadata tree, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_9(double value);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10(string text);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_19(long[] elements, uint count);
  [DllImport(Lib)] public static extern double CSharp_Tamrel_VariantDataValueConverter_ToDouble__SWIG_0(IntPtr value);
  [DllImport(Lib)] public static extern long CSharp_Tamrel_VariantDataValueConverter_ToInt64__SWIG_1(IntPtr value, uint index);
  [DllImport(Lib)] public static extern sbyte CSharp_Tamrel_VariantDataValueConverter_ToInt8__SWIG_0(IntPtr value);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_0(IntPtr value);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_VariantDataValue_GetCount(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_VariantDataValue(IntPtr self);

  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_MetadataNode__SWIG_0(string key, IntPtr value);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNodeFactory_Create(string key, IntPtr value);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_MetadataNode_AddChild(IntPtr self, IntPtr child);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_MetadataNode_GetKey(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNode_GetValue(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNode_Child__SWIG_0(IntPtr self, string name);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNode_Begin__SWIG_0(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNode_End__SWIG_0(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_MetadataNode_ToString(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNode_DeepClone(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_MetadataNode(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_MetadataNodeIterator_InternalEqual(IntPtr left, IntPtr right);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_MetadataNodeIterator_Next(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNodeIterator_Value(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_MetadataNodeIterator(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNodeHelper_CreatePath(IntPtr root, string path, IntPtr value);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MetadataNodeHelper_GetNode(IntPtr root, string path);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_MetadataNodeHelper_Exists(IntPtr root, string path);
}

static partial class Scenarios {
  [Scenario]
  static void Metadata() {
    // scan { acquisition { exposure=0.5 }, operator=probe, range=[-1, 9000000000] }
    IntPtr exposure = Native.CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_9(0.5);
    IntPtr probe = Native.CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10("probe");
    IntPtr range = Native.CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_19(new long[] { -1, 9000000000L }, 2);
    Check.Equal(2u, Native.CSharp_Tamrel_VariantDataValue_GetCount(range), "range entries");
    Check.Equal(9000000000L, Native.CSharp_Tamrel_VariantDataValueConverter_ToInt64__SWIG_1(range, 1), "64-bit entry");
    IntPtr root = Native.CSharp_Tamrel_new_MetadataNode__SWIG_0("scan", IntPtr.Zero);
    IntPtr made = Native.CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, "acquisition/exposure", exposure);
    Check.Equal("exposure", Native.CSharp_Tamrel_MetadataNode_GetKey(made), "path made");
    IntPtr op = Native.CSharp_Tamrel_MetadataNodeFactory_Create("operator", probe);
    Native.CSharp_Tamrel_MetadataNode_AddChild(root, op);
    IntPtr rangeNode = Native.CSharp_Tamrel_new_MetadataNode__SWIG_0("range", range);
    Native.CSharp_Tamrel_MetadataNode_AddChild(root, rangeNode);
    Check.NoReport();

    // Looked up by path.
    IntPtr found = Native.CSharp_Tamrel_MetadataNodeHelper_GetNode(root, "acquisition/exposure");
    IntPtr value = Native.CSharp_Tamrel_MetadataNode_GetValue(found);
    Check.Equal(0.5, Native.CSharp_Tamrel_VariantDataValueConverter_ToDouble__SWIG_0(value), "value at the path");
    Check.Equal("0.5", Native.CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_0(value), "value as text");
    Check.Equal(1u, Native.CSharp_Tamrel_MetadataNodeHelper_Exists(root, "acquisition"), "inner node exists");
    Check.Equal(0u, Native.CSharp_Tamrel_MetadataNodeHelper_Exists(root, "acquisition/gain"), "no gain");
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_MetadataNodeHelper_GetNode(root, "gain"), "missing path");

    // Walked from Begin to End.
    IntPtr it = Native.CSharp_Tamrel_MetadataNode_Begin__SWIG_0(root);
    IntPtr end = Native.CSharp_Tamrel_MetadataNode_End__SWIG_0(root);
    string keys = "";
    for (; Native.CSharp_Tamrel_MetadataNodeIterator_InternalEqual(it, end) == 0;
         Native.CSharp_Tamrel_MetadataNodeIterator_Next(it)) {
      IntPtr child = Native.CSharp_Tamrel_MetadataNodeIterator_Value(it);
      keys += Native.CSharp_Tamrel_MetadataNode_GetKey(child) + ";";
      Native.CSharp_Tamrel_delete_MetadataNode(child);
    }
    Check.Equal("acquisition;operator;range;", keys, "children in insertion order");
    Native.CSharp_Tamrel_delete_MetadataNodeIterator(it);
    Native.CSharp_Tamrel_delete_MetadataNodeIterator(end);

    // Printed; a deep clone keeps the text.
    const string text = "scan{acquisition{exposure=0.5},operator=probe,range=[-1, 9000000000]}";
    Check.Equal(text, Native.CSharp_Tamrel_MetadataNode_ToString(root), "tree as text");
    IntPtr copy = Native.CSharp_Tamrel_MetadataNode_DeepClone(root);
    Check.Equal(text, Native.CSharp_Tamrel_MetadataNode_ToString(copy), "deep clone as text");
    Check.NoReport();

    // The library's errors: a missing child (fixed text), a number out of range, a null key.
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_MetadataNode_Child__SWIG_0(root, "gain"), "missing child");
    Check.Reported(Code.Application, "C++ tamrel::Error exception thrown");
    Check.Equal((sbyte)-1, Native.CSharp_Tamrel_VariantDataValueConverter_ToInt8__SWIG_0(range), "first entry -1 fits int8");
    Check.NoReport();
    IntPtr big = Native.CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_9(300.0);
    Check.Equal((sbyte)0, Native.CSharp_Tamrel_VariantDataValueConverter_ToInt8__SWIG_0(big), "300 to int8");
    Check.ReportedArgument(ArgCode.Argument, "300 is out of range for int8");
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_new_MetadataNode__SWIG_0(null, exposure), "null key");
    Check.ReportedArgument(ArgCode.ArgumentNull, "null string");

    foreach (IntPtr n in new[] { copy, found, rangeNode, op, made, root }) Native.CSharp_Tamrel_delete_MetadataNode(n);
    foreach (IntPtr v in new[] { big, value, range, probe, exposure }) Native.CSharp_Tamrel_delete_VariantDataValue(v);
  }
}
