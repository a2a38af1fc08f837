// Index layouts and arrays, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_ArrayXd__SWIG_0(IntPtr shape);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_ArrayXd__SWIG_2(IntPtr other);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ArrayXd_DimensionCount(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ArrayXd_Shape(IntPtr self);
  [DllImport(Lib)] public static extern double CSharp_Tamrel_ArrayXd_At(IntPtr self, IntPtr index);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ArrayXd_SetAt(IntPtr self, IntPtr index, double value);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ArrayXd_Reshape(IntPtr self, IntPtr shape);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ArrayXd_InternalEqual(IntPtr a, IntPtr b);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ArrayXd(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_ArrayXi8__SWIG_0(IntPtr shape);
  [DllImport(Lib)] public static extern sbyte CSharp_Tamrel_ArrayXi8_At(IntPtr self, IntPtr index);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ArrayXi8_SetAt(IntPtr self, IntPtr index, sbyte value);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ArrayXi8(IntPtr self);

  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_Indexer__SWIG_7(IntPtr shape, IntPtr dtype, int memoryLayout);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_Indexer_Offset(IntPtr self, IntPtr index);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_Indexer_ByteOffset(IntPtr self, IntPtr index);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_Indexer_ByteCount(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_Indexer(IntPtr self);
}

static partial class Scenarios {
  // The shape vectors this scenario makes (declared here, apart from the vector family's own).
  static class ArrayShapes {
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_new_VectorXu64__SWIG_1(uint count);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_VectorXu64_SetAt(IntPtr self, uint index, ulong value);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_VectorXu64_Size(IntPtr self);
    [DllImport(Native.Lib)] public static extern ulong CSharp_Tamrel_VectorXu64_At(IntPtr self, uint index);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_VectorXu64(IntPtr self);

    public static IntPtr Make(params ulong[] values) {
      IntPtr v = CSharp_Tamrel_new_VectorXu64__SWIG_1((uint)values.Length);
      for (int i = 0; i < values.Length; i++) CSharp_Tamrel_VectorXu64_SetAt(v, (uint)i, values[i]);
      return v;
    }
  }

  [Scenario]
  static void Arrays() {
    IntPtr shape = ArrayShapes.Make(3, 4);
    IntPtr index = ArrayShapes.Make(2, 3);

    IntPtr array = Native.CSharp_Tamrel_new_ArrayXd__SWIG_0(shape);
    Check.Equal(2u, Native.CSharp_Tamrel_ArrayXd_DimensionCount(array), "dimension count");
    Native.CSharp_Tamrel_ArrayXd_SetAt(array, index, -2.75);
    Check.Equal(-2.75, Native.CSharp_Tamrel_ArrayXd_At(array, index), "element read back");
    IntPtr copy = Native.CSharp_Tamrel_new_ArrayXd__SWIG_2(array);
    Check.Equal(1u, Native.CSharp_Tamrel_ArrayXd_InternalEqual(array, copy), "copy equals its source");
    IntPtr arrayShape = Native.CSharp_Tamrel_ArrayXd_Shape(array);
    IntPtr flat = ArrayShapes.Make(12);
    Native.CSharp_Tamrel_ArrayXd_Reshape(array, flat);
    Check.Equal(2u, ArrayShapes.CSharp_Tamrel_VectorXu64_Size(arrayShape), "the shape's length");
    Check.Equal(4ul, ArrayShapes.CSharp_Tamrel_VectorXu64_At(arrayShape, 1), "the shape handed out is a copy");
    Check.Equal(0u, Native.CSharp_Tamrel_ArrayXd_InternalEqual(array, copy), "reshaped array differs");
    Check.NoReport();

    Check.Equal(0.0, Native.CSharp_Tamrel_ArrayXd_At(array, IntPtr.Zero), "null index");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::VectorXu64 const & is null");
    Check.Equal(0u, Native.CSharp_Tamrel_ArrayXd_InternalEqual(IntPtr.Zero, copy), "null array");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::ArrayX< double > const & is null");
    IntPtr five = ArrayShapes.Make(5);
    Native.CSharp_Tamrel_ArrayXd_Reshape(array, five);
    Check.ReportedArgument(ArgCode.Argument, "cannot reshape 12 elements to [5]");

    IntPtr bytes = Native.CSharp_Tamrel_new_ArrayXi8__SWIG_0(shape);
    Native.CSharp_Tamrel_ArrayXi8_SetAt(bytes, index, -1);
    Check.Equal((sbyte)-1, Native.CSharp_Tamrel_ArrayXi8_At(bytes, index), "signed byte read back");
    Native.CSharp_Tamrel_delete_ArrayXi8(bytes);

    // A float64 layout with the last dimension fastest: offset 2 * 4 + 3.
    IntPtr dtype = Native.CSharp_Tamrel_new_DataType__SWIG_4(3, 64, 1);
    IntPtr indexer = Native.CSharp_Tamrel_new_Indexer__SWIG_7(shape, dtype, 1);
    Check.Equal(11u, Native.CSharp_Tamrel_Indexer_Offset(indexer, index), "indexer offset");
    Check.Equal(88u, Native.CSharp_Tamrel_Indexer_ByteOffset(indexer, index), "indexer byte offset");
    Check.Equal(96u, Native.CSharp_Tamrel_Indexer_ByteCount(indexer), "indexer byte count");
    Check.NoReport();

    Native.CSharp_Tamrel_delete_Indexer(indexer);
    Native.CSharp_Tamrel_delete_DataType(dtype);
    Native.CSharp_Tamrel_delete_ArrayXd(copy);
    Native.CSharp_Tamrel_delete_ArrayXd(array);
    ArrayShapes.CSharp_Tamrel_delete_VectorXu64(arrayShape);
    ArrayShapes.CSharp_Tamrel_delete_VectorXu64(five);
    ArrayShapes.CSharp_Tamrel_delete_VectorXu64(flat);
    ArrayShapes.CSharp_Tamrel_delete_VectorXu64(index);
    ArrayShapes.CSharp_Tamrel_delete_VectorXu64(shape);
  }
}
