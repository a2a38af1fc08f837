// Data frames, tensors and multi-image views, as a .NET caller reaches them: a frame allocated
// with a numeric and a string column, both written and read back; a tensor region written and
// read back; a frame list that refuses a missing frame.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern void CSharp_Tamrel_DataFrameView_Write__SWIG_0(IntPtr self, uint column, uint offset, uint count, double[] source);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_DataFrameView_Read__SWIG_0(IntPtr self, uint column, uint offset, uint count, [Out] double[] destination);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_DataFrameView_Write__SWIG_1(IntPtr self, uint column, uint offset, uint count, string[] strings);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_DataFrameView_Read__SWIG_1(IntPtr self, uint column, uint offset, uint count, [In, Out] IntPtr[] strings);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_DataFrameView_ColumnName(IntPtr self, uint column);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_DataFrameView_ColumnIndex(IntPtr self, string name);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_DataFrameView_SetUnit(IntPtr self, uint column, string unit);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_DataFrameView_Unit(IntPtr self, uint column);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_DataFrameView_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_DataFrameView(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_TensorView_Write(IntPtr self, IntPtr region, ushort[] source);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_TensorView_Read(IntPtr self, IntPtr region, [Out] ushort[] destination);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_TensorView_GetDimensionCount(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_TensorView(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_MultiImageView_AddFrame(IntPtr self, IntPtr frame);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_MultiImageView_GetFrameCount(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MultiImageView_SWIGSmartPtrUpcast(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_MultiImageView(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_TensorViewProvider_IsTensor(IntPtr view);

  // The factories and operands this scenario uses, under a name of its own.
  public static class FramesScenario {
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(IntPtr shape, string[] names, ulong[] types);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_TensorViewFactory_Allocate(IntPtr shape, IntPtr type);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_MultiImageViewFactory_Create();
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_Vector2u64__SWIG_0();
    [DllImport(Lib)] public static extern void CSharp_Tamrel_Vector2u64_SetAt(IntPtr self, uint index, ulong value);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_Vector2u64(IntPtr self);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_VectorXu64__SWIG_1(uint count);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_VectorXu64_SetAt(IntPtr self, uint index, ulong value);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_VectorXu64(IntPtr self);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_DataType__SWIG_1(ulong id);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_DataType(IntPtr self);
    [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_RegionXu64__SWIG_3(IntPtr origin, IntPtr size);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_RegionXu64(IntPtr self);
    [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_View(IntPtr self);

    public static IntPtr Vector(params ulong[] values) {
      IntPtr v = CSharp_Tamrel_new_VectorXu64__SWIG_1((uint)values.Length);
      for (int i = 0; i < values.Length; i++) CSharp_Tamrel_VectorXu64_SetAt(v, (uint)i, values[i]);
      return v;
    }
    public static IntPtr Region(ulong[] origin, ulong[] size) {
      IntPtr o = Vector(origin), s = Vector(size);
      IntPtr region = CSharp_Tamrel_new_RegionXu64__SWIG_3(o, s);
      CSharp_Tamrel_delete_VectorXu64(o);
      CSharp_Tamrel_delete_VectorXu64(s);
      return region;
    }
  }
}

static partial class Scenarios {
  [Scenario]
  static void Frames() {
    const ulong Float64 = 0x30140, Utf8String = 0x40108, Uint16 = 0x10110;
    // A frame of a float64 column "x" and an unnamed string column, of three rows.
    IntPtr shape = Native.FramesScenario.CSharp_Tamrel_new_Vector2u64__SWIG_0();
    Native.FramesScenario.CSharp_Tamrel_Vector2u64_SetAt(shape, 0, 2);
    Native.FramesScenario.CSharp_Tamrel_Vector2u64_SetAt(shape, 1, 3);
    IntPtr frame = Native.FramesScenario.CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(
        shape, new string[] { "x", null }, new ulong[] { Float64, Utf8String });
    Native.FramesScenario.CSharp_Tamrel_delete_Vector2u64(shape);
    Check.True(frame != IntPtr.Zero, "data frame allocated");
    Check.Equal("DataFrameView(2 columns, 3 rows)", Native.CSharp_Tamrel_DataFrameView_ToString(frame), "frame text");
    Check.Equal("", Native.CSharp_Tamrel_DataFrameView_ColumnName(frame, 1), "a null name is the empty name");
    Check.Equal(0u, Native.CSharp_Tamrel_DataFrameView_ColumnIndex(frame, "x"), "column found by name");

    Native.CSharp_Tamrel_DataFrameView_Write__SWIG_0(frame, 0, 1, 2, new double[] { 2.5, -1 });
    var numbers = new double[3];
    Native.CSharp_Tamrel_DataFrameView_Read__SWIG_0(frame, 0, 0, 3, numbers);
    Check.Equal("0,2.5,-1", string.Join(",", numbers), "numeric column read back");

    Native.CSharp_Tamrel_DataFrameView_Write__SWIG_1(frame, 1, 0, 3, new string[] { "red", null, "blue" });
    var strings = new IntPtr[3];
    Native.CSharp_Tamrel_DataFrameView_Read__SWIG_1(frame, 1, 0, 3, strings);
    Check.NoReport();
    var texts = new string[3];
    for (int i = 0; i < 3; i++) texts[i] = Marshal.PtrToStringAnsi(strings[i]);
    Check.Equal("red,,blue", string.Join(",", texts), "string column read back, a null entry written as empty");

    // The string arrays serve string columns only.
    Native.CSharp_Tamrel_DataFrameView_Read__SWIG_1(frame, 0, 0, 3, strings);
    Check.Reported(Code.Application, "C++ tamrel::Error exception thrown");
    Native.CSharp_Tamrel_DataFrameView_SetUnit(frame, 0, "mm");
    Check.Equal("mm", Native.CSharp_Tamrel_DataFrameView_Unit(frame, 0), "unit read back");
    Native.CSharp_Tamrel_DataFrameView_SetUnit(frame, 0, null);
    Check.ReportedArgument(ArgCode.ArgumentNull, "null string");
    Native.CSharp_Tamrel_delete_DataFrameView(frame);

    // A 3 x 2 tensor of 16-bit unsigned elements; its corner written and the whole read back.
    IntPtr extents = Native.FramesScenario.Vector(3, 2);
    IntPtr type = Native.FramesScenario.CSharp_Tamrel_new_DataType__SWIG_1(Uint16);
    IntPtr tensor = Native.FramesScenario.CSharp_Tamrel_TensorViewFactory_Allocate(extents, type);
    Native.FramesScenario.CSharp_Tamrel_delete_VectorXu64(extents);
    Native.FramesScenario.CSharp_Tamrel_delete_DataType(type);
    Check.True(tensor != IntPtr.Zero, "tensor allocated");
    Check.Equal(2u, Native.CSharp_Tamrel_TensorView_GetDimensionCount(tensor), "tensor dimensions");
    IntPtr corner = Native.FramesScenario.Region(new ulong[] { 1, 0 }, new ulong[] { 2, 2 });
    Native.CSharp_Tamrel_TensorView_Write(tensor, corner, new ushort[] { 1, 2, 3, 4 });
    IntPtr all = Native.FramesScenario.Region(new ulong[] { 0, 0 }, new ulong[] { 3, 2 });
    var elements = new ushort[6];
    Native.CSharp_Tamrel_TensorView_Read(tensor, all, elements);
    Check.NoReport();
    Check.Equal("0,1,2,0,3,4", string.Join(",", elements), "tensor read back, first axis fastest");
    IntPtr outside = Native.FramesScenario.Region(new ulong[] { 2, 0 }, new ulong[] { 2, 1 });
    Native.CSharp_Tamrel_TensorView_Read(tensor, outside, elements);
    Check.Reported(Code.Application, "C++ tamrel::InvalidArgument exception thrown");
    foreach (IntPtr region in new[] { corner, all, outside }) Native.FramesScenario.CSharp_Tamrel_delete_RegionXu64(region);
    Native.CSharp_Tamrel_delete_TensorView(tensor);

    // A list of frames: a missing frame reaches the library, which refuses it.
    IntPtr list = Native.FramesScenario.CSharp_Tamrel_MultiImageViewFactory_Create();
    Check.True(list != IntPtr.Zero, "frame list created");
    Native.CSharp_Tamrel_MultiImageView_AddFrame(list, IntPtr.Zero);
    Check.ReportedArgument(ArgCode.Argument, "frame is null");
    Check.Equal(0u, Native.CSharp_Tamrel_MultiImageView_GetFrameCount(list), "no frame added");
    IntPtr view = Native.CSharp_Tamrel_MultiImageView_SWIGSmartPtrUpcast(list);
    Native.CSharp_Tamrel_delete_MultiImageView(list);
    Check.Equal(0u, Native.CSharp_Tamrel_TensorViewProvider_IsTensor(view), "a frame list is no tensor");
    Native.FramesScenario.CSharp_Tamrel_delete_View(view);
  }
}
